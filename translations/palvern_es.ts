<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Clipboard</name>
    <message>
        <source>Cannot open clipboard</source>
        <translation>No se puede abrir el portapapeles</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Program icon</source>
        <translation>Icono del programa</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versión:</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>¡Es un programa gratuito!</translation>
    </message>
    <message>
        <source>Official site:</source>
        <translation>Sitio oficial:</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Abre el sitio oficial en el navegador web</translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>Soporte:</translation>
    </message>
    <message>
        <source>Starts a mail message to support</source>
        <translation>Inicia un mensaje de correo al soporte</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Program information</source>
        <translation>Información del programa</translation>
    </message>
</context>
<context>
    <name>TFrameEditor</name>
    <message>
        <source>Plain characters :</source>
        <translation>Texto plano:</translation>
    </message>
    <message numerus="yes">
        <source>%1 characters</source>
        <translation>
            <numerusform>%1 carácter</numerusform>
            <numerusform>%1 caracteres</numerusform>
        </translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Tamaño del texto</translation>
    </message>
    <message>
        <source>Fill progress</source>
        <translation>Progreso del llenado</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertical</translation>
    </message>
</context>
<context>
    <name>TFrmMain</name>
    <message>
        <source>Source text:</source>
        <translation>Texto de origen:</translation>
    </message>
    <message>
        <source>&amp;Escape</source>
        <translation>&amp;Escapar</translation>
    </message>
    <message>
        <source>Escapes the source text into the output pane. Its drop-down arrow offers Escape, and Escape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Escapa el texto de origen en el panel de salida. Su flecha desplegable ofrece Escapar y Escapar y copiar, que además copia el resultado al portapapeles.</translation>
    </message>
    <message>
        <source>&amp;Unescape</source>
        <translation>&amp;Desescapar</translation>
    </message>
    <message>
        <source>Unescapes the source text into the output pane. Its drop-down arrow offers Unescape, and Unescape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Desescapa el texto de origen en el panel de salida. Su flecha desplegable ofrece Desescapar y Desescapar y copiar, que además copia el resultado al portapapeles.</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>¡Es un programa gratuito!</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Abre el sitio oficial en el navegador web</translation>
    </message>
    <message>
        <source>Output text :</source>
        <translation>Texto de salida:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Online Manual</source>
        <translation>&amp;Manual en línea</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Acerca de</translation>
    </message>
    <message>
        <source>&amp;Escape &amp;&amp; Copy</source>
        <translation>&amp;Escapar &amp;&amp; copiar</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Escape &amp;&amp; Copy</source>
        <translation>Pegar, &amp;escapar &amp;&amp; copiar</translation>
    </message>
    <message>
        <source>&amp;Unescape &amp;&amp; Copy</source>
        <translation>&amp;Desescapar &amp;&amp; copiar</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Unescape &amp;&amp; Copy</source>
        <translation>Pegar, &amp;desescapar &amp;&amp; copiar</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>There is no text on the Clipboard</source>
        <translation>No hay texto en el portapapeles</translation>
    </message>
    <message>
        <source>Source and output</source>
        <translation>Origen y salida</translation>
    </message>
    <message>
        <source>Pane divider</source>
        <translation>Divisor de paneles</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Acciones</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>Menú principal</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Escape modes</source>
        <translation>Modos de escape</translation>
    </message>
    <message>
        <source>Unescape modes</source>
        <translation>Modos de desescape</translation>
    </message>
    <message>
        <source>%1 opens the drop-down menu.</source>
        <translation>%1 abre el menú desplegable.</translation>
    </message>
    <message>
        <source>%1 runs the button, %2 opens its drop-down menu.</source>
        <translation>%1 pulsa el botón, %2 abre su menú desplegable.</translation>
    </message>
</context>
</TS>
