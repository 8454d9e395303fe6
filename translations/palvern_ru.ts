<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>Clipboard</name>
    <message>
        <source>Cannot open clipboard</source>
        <translation>Не удаётся открыть буфер обмена</translation>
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
        <translation>О программе</translation>
    </message>
    <message>
        <source>Program icon</source>
        <translation>Значок программы</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Версия:</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>Это бесплатная программа!</translation>
    </message>
    <message>
        <source>Official site:</source>
        <translation>Сайт:</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Открывает официальный сайт в браузере</translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>Поддержка:</translation>
    </message>
    <message>
        <source>Starts a mail message to support</source>
        <translation>Создаёт письмо в службу поддержки</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Program information</source>
        <translation>Сведения о программе</translation>
    </message>
</context>
<context>
    <name>TFrameEditor</name>
    <message>
        <source>Plain characters :</source>
        <translation>Простой текст:</translation>
    </message>
    <message numerus="yes">
        <source>%1 characters</source>
        <translation>
            <numerusform>%1 символ</numerusform>
            <numerusform>%1 символа</numerusform>
            <numerusform>%1 символов</numerusform>
        </translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Размер текста</translation>
    </message>
    <message>
        <source>Fill progress</source>
        <translation>Ход заполнения</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Горизонтальная</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Вертикальная</translation>
    </message>
</context>
<context>
    <name>TFrmMain</name>
    <message>
        <source>Source text:</source>
        <translation>Исходный текст:</translation>
    </message>
    <message>
        <source>&amp;Escape</source>
        <translation>&amp;Кодировать</translation>
    </message>
    <message>
        <source>Escapes the source text into the output pane. Its drop-down arrow offers Escape, and Escape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Заменяет в исходном тексте особые символы XML сущностями и выводит результат в нижнюю панель. Стрелка кнопки предлагает «Кодировать» и «Кодировать и копировать», что ещё и копирует результат в буфер обмена.</translation>
    </message>
    <message>
        <source>&amp;Unescape</source>
        <translation>&amp;Декодировать</translation>
    </message>
    <message>
        <source>Unescapes the source text into the output pane. Its drop-down arrow offers Unescape, and Unescape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Заменяет в исходном тексте сущности XML символами и выводит результат в нижнюю панель. Стрелка кнопки предлагает «Декодировать» и «Декодировать и копировать», что ещё и копирует результат в буфер обмена.</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>Это бесплатная программа!</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Открывает официальный сайт в браузере</translation>
    </message>
    <message>
        <source>Output text :</source>
        <translation>Результат:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;Online Manual</source>
        <translation>&amp;Руководство в Интернете</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;О программе</translation>
    </message>
    <message>
        <source>&amp;Escape &amp;&amp; Copy</source>
        <translation>&amp;Кодировать и копировать</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Escape &amp;&amp; Copy</source>
        <translation>Вставить, &amp;кодировать и копировать</translation>
    </message>
    <message>
        <source>&amp;Unescape &amp;&amp; Copy</source>
        <translation>&amp;Декодировать и копировать</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Unescape &amp;&amp; Copy</source>
        <translation>Вставить, &amp;декодировать и копировать</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>There is no text on the Clipboard</source>
        <translation>В буфере обмена нет текста</translation>
    </message>
    <message>
        <source>Source and output</source>
        <translation>Исходный текст и результат</translation>
    </message>
    <message>
        <source>Pane divider</source>
        <translation>Разделитель панелей</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Действия</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>Главное меню</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Escape modes</source>
        <translation>Режимы кодирования</translation>
    </message>
    <message>
        <source>Unescape modes</source>
        <translation>Режимы декодирования</translation>
    </message>
    <message>
        <source>%1 opens the drop-down menu.</source>
        <translation>%1 открывает раскрывающееся меню.</translation>
    </message>
    <message>
        <source>%1 runs the button, %2 opens its drop-down menu.</source>
        <translation>%1 нажимает кнопку, %2 открывает её раскрывающееся меню.</translation>
    </message>
</context>
</TS>
