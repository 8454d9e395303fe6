<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>Clipboard</name>
    <message>
        <source>Cannot open clipboard</source>
        <translation>تعذّر فتح الحافظة</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>RTL</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation>حول</translation>
    </message>
    <message>
        <source>Program icon</source>
        <translation>أيقونة البرنامج</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>الإصدار:</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>إنه برنامج مجاني!</translation>
    </message>
    <message>
        <source>Official site:</source>
        <translation>الموقع الرسمي:</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>يفتح الموقع الرسمي في متصفح الويب</translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>الدعم:</translation>
    </message>
    <message>
        <source>Starts a mail message to support</source>
        <translation>يبدأ رسالة بريد إلى الدعم</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Program information</source>
        <translation>معلومات البرنامج</translation>
    </message>
</context>
<context>
    <name>TFrameEditor</name>
    <message>
        <source>Plain characters :</source>
        <translation>نص عادي:</translation>
    </message>
    <message numerus="yes">
        <source>%1 characters</source>
        <translation>
            <numerusform>%1 حرف</numerusform>
            <numerusform>%1 حرف</numerusform>
            <numerusform>%1 حرفان</numerusform>
            <numerusform>%1 أحرف</numerusform>
            <numerusform>%1 حرفًا</numerusform>
            <numerusform>%1 حرف</numerusform>
        </translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>حجم النص</translation>
    </message>
    <message>
        <source>Fill progress</source>
        <translation>تقدم التعبئة</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>أفقي</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>عمودي</translation>
    </message>
</context>
<context>
    <name>TFrmMain</name>
    <message>
        <source>Source text:</source>
        <translation>النص المصدر:</translation>
    </message>
    <message>
        <source>&amp;Escape</source>
        <translation>ترميز (&amp;E)</translation>
    </message>
    <message>
        <source>Escapes the source text into the output pane. Its drop-down arrow offers Escape, and Escape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>يرمّز النص المصدر إلى كيانات XML ويعرض الناتج في اللوحة السفلية. يعرض سهمه المنسدل «ترميز» و«ترميز ونسخ» الذي ينسخ الناتج إلى الحافظة أيضًا.</translation>
    </message>
    <message>
        <source>&amp;Unescape</source>
        <translation>فك الترميز (&amp;U)</translation>
    </message>
    <message>
        <source>Unescapes the source text into the output pane. Its drop-down arrow offers Unescape, and Unescape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>يفك ترميز كيانات XML في النص المصدر ويعرض الناتج في اللوحة السفلية. يعرض سهمه المنسدل «فك الترميز» و«فك الترميز ونسخ» الذي ينسخ الناتج إلى الحافظة أيضًا.</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>إنه برنامج مجاني!</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>يفتح الموقع الرسمي في متصفح الويب</translation>
    </message>
    <message>
        <source>Output text :</source>
        <translation>النص الناتج:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ملف (&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>مساعدة (&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>خروج (&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Online Manual</source>
        <translation>الدليل على الإنترنت (&amp;O)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>حول (&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Escape &amp;&amp; Copy</source>
        <translation>ترميز ونسخ (&amp;E)</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Escape &amp;&amp; Copy</source>
        <translation>لصق ثم ترميز ونسخ (&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Unescape &amp;&amp; Copy</source>
        <translation>فك الترميز ونسخ (&amp;U)</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Unescape &amp;&amp; Copy</source>
        <translation>لصق ثم فك الترميز ونسخ (&amp;U)</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>معلومات</translation>
    </message>
    <message>
        <source>There is no text on the Clipboard</source>
        <translation>لا يوجد نص في الحافظة</translation>
    </message>
    <message>
        <source>Source and output</source>
        <translation>المصدر والناتج</translation>
    </message>
    <message>
        <source>Pane divider</source>
        <translation>فاصل الأجزاء</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>الإجراءات</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>القائمة الرئيسية</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ملف</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>Escape modes</source>
        <translation>أوضاع الترميز</translation>
    </message>
    <message>
        <source>Unescape modes</source>
        <translation>أوضاع فك الترميز</translation>
    </message>
    <message>
        <source>%1 opens the drop-down menu.</source>
        <translation>%1 يفتح القائمة المنسدلة.</translation>
    </message>
    <message>
        <source>%1 runs the button, %2 opens its drop-down menu.</source>
        <translation>%1 ينفّذ الزر، و%2 يفتح قائمته المنسدلة.</translation>
    </message>
</context>
</TS>
