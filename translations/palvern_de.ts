<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Clipboard</name>
    <message>
        <source>Cannot open clipboard</source>
        <translation>Die Zwischenablage kann nicht geöffnet werden</translation>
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
        <translation>Über</translation>
    </message>
    <message>
        <source>Program icon</source>
        <translation>Programmsymbol</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>Dies ist Freeware!</translation>
    </message>
    <message>
        <source>Official site:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Öffnet die offizielle Website im Webbrowser</translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>Support:</translation>
    </message>
    <message>
        <source>Starts a mail message to support</source>
        <translation>Beginnt eine E-Mail an den Support</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Program information</source>
        <translation>Programminformationen</translation>
    </message>
</context>
<context>
    <name>TFrameEditor</name>
    <message>
        <source>Plain characters :</source>
        <translation>Klartext:</translation>
    </message>
    <message numerus="yes">
        <source>%1 characters</source>
        <translation>
            <numerusform>%1 Zeichen</numerusform>
            <numerusform>%1 Zeichen</numerusform>
        </translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Textgröße</translation>
    </message>
    <message>
        <source>Fill progress</source>
        <translation>Füllfortschritt</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertikal</translation>
    </message>
</context>
<context>
    <name>TFrmMain</name>
    <message>
        <source>Source text:</source>
        <translation>Quelltext:</translation>
    </message>
    <message>
        <source>&amp;Escape</source>
        <translation>&amp;Maskieren</translation>
    </message>
    <message>
        <source>Escapes the source text into the output pane. Its drop-down arrow offers Escape, and Escape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Maskiert den Quelltext in den Ausgabebereich. Der Aufklapppfeil bietet Maskieren und Maskieren &amp; kopieren an; Letzteres kopiert das Ergebnis auch in die Zwischenablage.</translation>
    </message>
    <message>
        <source>&amp;Unescape</source>
        <translation>D&amp;emaskieren</translation>
    </message>
    <message>
        <source>Unescapes the source text into the output pane. Its drop-down arrow offers Unescape, and Unescape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Demaskiert den Quelltext in den Ausgabebereich. Der Aufklapppfeil bietet Demaskieren und Demaskieren &amp; kopieren an; Letzteres kopiert das Ergebnis auch in die Zwischenablage.</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>Dies ist Freeware!</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Öffnet die offizielle Website im Webbrowser</translation>
    </message>
    <message>
        <source>Output text :</source>
        <translation>Ausgabetext:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Online Manual</source>
        <translation>&amp;Online-Handbuch</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;Escape &amp;&amp; Copy</source>
        <translation>&amp;Maskieren &amp;&amp; kopieren</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Escape &amp;&amp; Copy</source>
        <translation>Einfügen, &amp;maskieren &amp;&amp; kopieren</translation>
    </message>
    <message>
        <source>&amp;Unescape &amp;&amp; Copy</source>
        <translation>D&amp;emaskieren &amp;&amp; kopieren</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Unescape &amp;&amp; Copy</source>
        <translation>Einfügen, d&amp;emaskieren &amp;&amp; kopieren</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>There is no text on the Clipboard</source>
        <translation>Die Zwischenablage enthält keinen Text</translation>
    </message>
    <message>
        <source>Source and output</source>
        <translation>Quelle und Ausgabe</translation>
    </message>
    <message>
        <source>Pane divider</source>
        <translation>Bereichsteiler</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Aktionen</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>Hauptmenü</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Escape modes</source>
        <translation>Maskierungsarten</translation>
    </message>
    <message>
        <source>Unescape modes</source>
        <translation>Demaskierungsarten</translation>
    </message>
    <message>
        <source>%1 opens the drop-down menu.</source>
        <translation>%1 öffnet das Aufklappmenü.</translation>
    </message>
    <message>
        <source>%1 runs the button, %2 opens its drop-down menu.</source>
        <translation>%1 führt die Schaltfläche aus, %2 öffnet ihr Aufklappmenü.</translation>
    </message>
</context>
</TS>
