<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Clipboard</name>
    <message>
        <source>Cannot open clipboard</source>
        <translation>Não foi possível abrir a área de transferência</translation>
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
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Program icon</source>
        <translation>Ícone do programa</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versão:</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>Este programa é gratuito!</translation>
    </message>
    <message>
        <source>Official site:</source>
        <translation>Site oficial:</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Abre o site oficial no navegador</translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>Suporte:</translation>
    </message>
    <message>
        <source>Starts a mail message to support</source>
        <translation>Inicia uma mensagem de e-mail para o suporte</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Program information</source>
        <translation>Informações do programa</translation>
    </message>
</context>
<context>
    <name>TFrameEditor</name>
    <message>
        <source>Plain characters :</source>
        <translation>Texto simples:</translation>
    </message>
    <message numerus="yes">
        <source>%1 characters</source>
        <translation>
            <numerusform>%1 caractere</numerusform>
            <numerusform>%1 caracteres</numerusform>
        </translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Tamanho do texto</translation>
    </message>
    <message>
        <source>Fill progress</source>
        <translation>Progresso do preenchimento</translation>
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
        <translation>Texto de origem:</translation>
    </message>
    <message>
        <source>&amp;Escape</source>
        <translation>&amp;Escapar</translation>
    </message>
    <message>
        <source>Escapes the source text into the output pane. Its drop-down arrow offers Escape, and Escape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Escapa o texto de origem no painel de saída. Sua seta oferece Escapar e Escapar e copiar, que também copia o resultado para a área de transferência.</translation>
    </message>
    <message>
        <source>&amp;Unescape</source>
        <translation>&amp;Desescapar</translation>
    </message>
    <message>
        <source>Unescapes the source text into the output pane. Its drop-down arrow offers Unescape, and Unescape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Desescapa o texto de origem no painel de saída. Sua seta oferece Desescapar e Desescapar e copiar, que também copia o resultado para a área de transferência.</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>Este programa é gratuito!</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Abre o site oficial no navegador</translation>
    </message>
    <message>
        <source>Output text :</source>
        <translation>Texto de saída:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Arquivo</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Aj&amp;uda</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Sair</translation>
    </message>
    <message>
        <source>&amp;Online Manual</source>
        <translation>&amp;Manual on-line</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Sobre</translation>
    </message>
    <message>
        <source>&amp;Escape &amp;&amp; Copy</source>
        <translation>&amp;Escapar &amp;&amp; copiar</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Escape &amp;&amp; Copy</source>
        <translation>Colar, &amp;escapar &amp;&amp; copiar</translation>
    </message>
    <message>
        <source>&amp;Unescape &amp;&amp; Copy</source>
        <translation>&amp;Desescapar &amp;&amp; copiar</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Unescape &amp;&amp; Copy</source>
        <translation>Colar, &amp;desescapar &amp;&amp; copiar</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informação</translation>
    </message>
    <message>
        <source>There is no text on the Clipboard</source>
        <translation>Não há texto na área de transferência</translation>
    </message>
    <message>
        <source>Source and output</source>
        <translation>Origem e saída</translation>
    </message>
    <message>
        <source>Pane divider</source>
        <translation>Divisor dos painéis</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Ações</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>Menu principal</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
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
        <translation>%1 abre o menu suspenso.</translation>
    </message>
    <message>
        <source>%1 runs the button, %2 opens its drop-down menu.</source>
        <translation>%1 aciona o botão, %2 abre seu menu suspenso.</translation>
    </message>
</context>
</TS>
