<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Clipboard</name>
    <message>
        <source>Cannot open clipboard</source>
        <translation>Impossibile aprire gli appunti</translation>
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
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Program icon</source>
        <translation>Icona del programma</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versione:</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>È un programma gratuito!</translation>
    </message>
    <message>
        <source>Official site:</source>
        <translation>Sito ufficiale:</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Apre il sito ufficiale nel browser web</translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>Supporto:</translation>
    </message>
    <message>
        <source>Starts a mail message to support</source>
        <translation>Avvia un messaggio di posta al supporto</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Program information</source>
        <translation>Informazioni sul programma</translation>
    </message>
</context>
<context>
    <name>TFrameEditor</name>
    <message>
        <source>Plain characters :</source>
        <translation>Testo semplice:</translation>
    </message>
    <message numerus="yes">
        <source>%1 characters</source>
        <translation>
            <numerusform>%1 carattere</numerusform>
            <numerusform>%1 caratteri</numerusform>
        </translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Dimensione del testo</translation>
    </message>
    <message>
        <source>Fill progress</source>
        <translation>Avanzamento del riempimento</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Orizzontale</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Verticale</translation>
    </message>
</context>
<context>
    <name>TFrmMain</name>
    <message>
        <source>Source text:</source>
        <translation>Testo di origine:</translation>
    </message>
    <message>
        <source>&amp;Escape</source>
        <translation>&amp;Codifica</translation>
    </message>
    <message>
        <source>Escapes the source text into the output pane. Its drop-down arrow offers Escape, and Escape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Codifica il testo di origine in entità XML nel riquadro di uscita. La sua freccia offre Codifica e Codifica &amp; copia, che copia anche il risultato negli appunti.</translation>
    </message>
    <message>
        <source>&amp;Unescape</source>
        <translation>&amp;Decodifica</translation>
    </message>
    <message>
        <source>Unescapes the source text into the output pane. Its drop-down arrow offers Unescape, and Unescape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Decodifica le entità XML del testo di origine nel riquadro di uscita. La sua freccia offre Decodifica e Decodifica &amp; copia, che copia anche il risultato negli appunti.</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>È un programma gratuito!</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Apre il sito ufficiale nel browser web</translation>
    </message>
    <message>
        <source>Output text :</source>
        <translation>Testo risultante:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Esci</translation>
    </message>
    <message>
        <source>&amp;Online Manual</source>
        <translation>&amp;Manuale in linea</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Informazioni</translation>
    </message>
    <message>
        <source>&amp;Escape &amp;&amp; Copy</source>
        <translation>&amp;Codifica &amp;&amp; copia</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Escape &amp;&amp; Copy</source>
        <translation>Incolla, &amp;codifica &amp;&amp; copia</translation>
    </message>
    <message>
        <source>&amp;Unescape &amp;&amp; Copy</source>
        <translation>&amp;Decodifica &amp;&amp; copia</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Unescape &amp;&amp; Copy</source>
        <translation>Incolla, &amp;decodifica &amp;&amp; copia</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>There is no text on the Clipboard</source>
        <translation>Non c’è testo negli appunti</translation>
    </message>
    <message>
        <source>Source and output</source>
        <translation>Origine e risultato</translation>
    </message>
    <message>
        <source>Pane divider</source>
        <translation>Divisore dei riquadri</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Azioni</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>Menu principale</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>Escape modes</source>
        <translation>Modalità di codifica</translation>
    </message>
    <message>
        <source>Unescape modes</source>
        <translation>Modalità di decodifica</translation>
    </message>
    <message>
        <source>%1 opens the drop-down menu.</source>
        <translation>%1 apre il menu a discesa.</translation>
    </message>
    <message>
        <source>%1 runs the button, %2 opens its drop-down menu.</source>
        <translation>%1 attiva il pulsante, %2 apre il suo menu a discesa.</translation>
    </message>
</context>
</TS>
