<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Clipboard</name>
    <message>
        <source>Cannot open clipboard</source>
        <translation>无法打开剪贴板</translation>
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
        <translation>关于</translation>
    </message>
    <message>
        <source>Program icon</source>
        <translation>程序图标</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>版本:</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>这是免费软件！</translation>
    </message>
    <message>
        <source>Official site:</source>
        <translation>官方网站:</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>在网页浏览器中打开官方网站</translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>支持:</translation>
    </message>
    <message>
        <source>Starts a mail message to support</source>
        <translation>新建一封发给技术支持的邮件</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Program information</source>
        <translation>程序信息</translation>
    </message>
</context>
<context>
    <name>TFrameEditor</name>
    <message>
        <source>Plain characters :</source>
        <translation>纯文本:</translation>
    </message>
    <message numerus="yes">
        <source>%1 characters</source>
        <translation>
            <numerusform>%1 个字符</numerusform>
        </translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>文本大小</translation>
    </message>
    <message>
        <source>Fill progress</source>
        <translation>填充进度</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>水平</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
</context>
<context>
    <name>TFrmMain</name>
    <message>
        <source>Source text:</source>
        <translation>源文本:</translation>
    </message>
    <message>
        <source>&amp;Escape</source>
        <translation>转义(&amp;E)</translation>
    </message>
    <message>
        <source>Escapes the source text into the output pane. Its drop-down arrow offers Escape, and Escape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>将源文本转义后显示在输出窗格中。下拉箭头提供“转义”和“转义并复制”，后者还会把结果复制到剪贴板。</translation>
    </message>
    <message>
        <source>&amp;Unescape</source>
        <translation>反转义(&amp;U)</translation>
    </message>
    <message>
        <source>Unescapes the source text into the output pane. Its drop-down arrow offers Unescape, and Unescape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>将源文本反转义后显示在输出窗格中。下拉箭头提供“反转义”和“反转义并复制”，后者还会把结果复制到剪贴板。</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>这是免费软件！</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>在网页浏览器中打开官方网站</translation>
    </message>
    <message>
        <source>Output text :</source>
        <translation>输出文本:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Online Manual</source>
        <translation>在线手册(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Escape &amp;&amp; Copy</source>
        <translation>转义并复制(&amp;E)</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Escape &amp;&amp; Copy</source>
        <translation>粘贴、转义并复制(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Unescape &amp;&amp; Copy</source>
        <translation>反转义并复制(&amp;U)</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Unescape &amp;&amp; Copy</source>
        <translation>粘贴、反转义并复制(&amp;U)</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>There is no text on the Clipboard</source>
        <translation>剪贴板中没有文本</translation>
    </message>
    <message>
        <source>Source and output</source>
        <translation>源文本和输出</translation>
    </message>
    <message>
        <source>Pane divider</source>
        <translation>窗格分隔条</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>主菜单</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Escape modes</source>
        <translation>转义模式</translation>
    </message>
    <message>
        <source>Unescape modes</source>
        <translation>反转义模式</translation>
    </message>
    <message>
        <source>%1 opens the drop-down menu.</source>
        <translation>%1 打开下拉菜单。</translation>
    </message>
    <message>
        <source>%1 runs the button, %2 opens its drop-down menu.</source>
        <translation>%1 执行按钮操作，%2 打开其下拉菜单。</translation>
    </message>
</context>
</TS>
