<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>Clipboard</name>
    <message>
        <source>Cannot open clipboard</source>
        <translation>Nie można otworzyć schowka</translation>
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
        <translation>O programie</translation>
    </message>
    <message>
        <source>Program icon</source>
        <translation>Ikona programu</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Wersja:</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>To darmowy program!</translation>
    </message>
    <message>
        <source>Official site:</source>
        <translation>Strona:</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Otwiera oficjalną stronę w przeglądarce</translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>Wsparcie:</translation>
    </message>
    <message>
        <source>Starts a mail message to support</source>
        <translation>Rozpoczyna wiadomość e-mail do pomocy technicznej</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Program information</source>
        <translation>Informacje o programie</translation>
    </message>
</context>
<context>
    <name>TFrameEditor</name>
    <message>
        <source>Plain characters :</source>
        <translation>Zwykły tekst:</translation>
    </message>
    <message numerus="yes">
        <source>%1 characters</source>
        <translation>
            <numerusform>%1 znak</numerusform>
            <numerusform>%1 znaki</numerusform>
            <numerusform>%1 znaków</numerusform>
        </translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Rozmiar tekstu</translation>
    </message>
    <message>
        <source>Fill progress</source>
        <translation>Postęp wypełniania</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Poziomy</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Pionowy</translation>
    </message>
</context>
<context>
    <name>TFrmMain</name>
    <message>
        <source>Source text:</source>
        <translation>Tekst źródłowy:</translation>
    </message>
    <message>
        <source>&amp;Escape</source>
        <translation>&amp;Koduj</translation>
    </message>
    <message>
        <source>Escapes the source text into the output pane. Its drop-down arrow offers Escape, and Escape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Koduje tekst źródłowy jako encje XML w panelu wyniku. Jego strzałka oferuje Koduj oraz Koduj i kopiuj, które kopiuje też wynik do schowka.</translation>
    </message>
    <message>
        <source>&amp;Unescape</source>
        <translation>&amp;Dekoduj</translation>
    </message>
    <message>
        <source>Unescapes the source text into the output pane. Its drop-down arrow offers Unescape, and Unescape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Dekoduje encje XML tekstu źródłowego w panelu wyniku. Jego strzałka oferuje Dekoduj oraz Dekoduj i kopiuj, które kopiuje też wynik do schowka.</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>To darmowy program!</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Otwiera oficjalną stronę w przeglądarce</translation>
    </message>
    <message>
        <source>Output text :</source>
        <translation>Tekst wynikowy:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Plik</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Pomo&amp;c</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>Za&amp;kończ</translation>
    </message>
    <message>
        <source>&amp;Online Manual</source>
        <translation>&amp;Podręcznik online</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;O programie</translation>
    </message>
    <message>
        <source>&amp;Escape &amp;&amp; Copy</source>
        <translation>&amp;Koduj i kopiuj</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Escape &amp;&amp; Copy</source>
        <translation>Wklej, &amp;koduj i kopiuj</translation>
    </message>
    <message>
        <source>&amp;Unescape &amp;&amp; Copy</source>
        <translation>&amp;Dekoduj i kopiuj</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Unescape &amp;&amp; Copy</source>
        <translation>Wklej, &amp;dekoduj i kopiuj</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informacja</translation>
    </message>
    <message>
        <source>There is no text on the Clipboard</source>
        <translation>W schowku nie ma tekstu</translation>
    </message>
    <message>
        <source>Source and output</source>
        <translation>Źródło i wynik</translation>
    </message>
    <message>
        <source>Pane divider</source>
        <translation>Rozdzielacz paneli</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Akcje</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>Menu główne</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Plik</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>Escape modes</source>
        <translation>Tryby kodowania</translation>
    </message>
    <message>
        <source>Unescape modes</source>
        <translation>Tryby dekodowania</translation>
    </message>
    <message>
        <source>%1 opens the drop-down menu.</source>
        <translation>%1 otwiera menu rozwijane.</translation>
    </message>
    <message>
        <source>%1 runs the button, %2 opens its drop-down menu.</source>
        <translation>%1 naciska przycisk, %2 otwiera jego menu rozwijane.</translation>
    </message>
</context>
</TS>
