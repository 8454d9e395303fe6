<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Clipboard</name>
    <message>
        <source>Cannot open clipboard</source>
        <translation>クリップボードを開けません</translation>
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
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Program icon</source>
        <translation>プログラムのアイコン</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>バージョン:</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>フリーウェアです！</translation>
    </message>
    <message>
        <source>Official site:</source>
        <translation>公式サイト:</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>公式サイトを Web ブラウザーで開きます</translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>サポート:</translation>
    </message>
    <message>
        <source>Starts a mail message to support</source>
        <translation>サポート宛てのメールを作成します</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Program information</source>
        <translation>プログラム情報</translation>
    </message>
</context>
<context>
    <name>TFrameEditor</name>
    <message>
        <source>Plain characters :</source>
        <translation>プレーンテキスト:</translation>
    </message>
    <message numerus="yes">
        <source>%1 characters</source>
        <translation>
            <numerusform>%1 文字</numerusform>
        </translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>テキストのサイズ</translation>
    </message>
    <message>
        <source>Fill progress</source>
        <translation>読み込みの進行状況</translation>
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
        <translation>元のテキスト:</translation>
    </message>
    <message>
        <source>&amp;Escape</source>
        <translation>エスケープ(&amp;E)</translation>
    </message>
    <message>
        <source>Escapes the source text into the output pane. Its drop-down arrow offers Escape, and Escape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>元のテキストをエスケープして出力欄に表示します。ドロップダウンの矢印から「エスケープ」と、結果をクリップボードにもコピーする「エスケープしてコピー」を選べます。</translation>
    </message>
    <message>
        <source>&amp;Unescape</source>
        <translation>アンエスケープ(&amp;U)</translation>
    </message>
    <message>
        <source>Unescapes the source text into the output pane. Its drop-down arrow offers Unescape, and Unescape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>元のテキストをアンエスケープして出力欄に表示します。ドロップダウンの矢印から「アンエスケープ」と、結果をクリップボードにもコピーする「アンエスケープしてコピー」を選べます。</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>フリーウェアです！</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>公式サイトを Web ブラウザーで開きます</translation>
    </message>
    <message>
        <source>Output text :</source>
        <translation>出力テキスト:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Online Manual</source>
        <translation>オンラインマニュアル(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>バージョン情報(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Escape &amp;&amp; Copy</source>
        <translation>エスケープしてコピー(&amp;E)</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Escape &amp;&amp; Copy</source>
        <translation>貼り付けてエスケープしてコピー(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Unescape &amp;&amp; Copy</source>
        <translation>アンエスケープしてコピー(&amp;U)</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Unescape &amp;&amp; Copy</source>
        <translation>貼り付けてアンエスケープしてコピー(&amp;U)</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>There is no text on the Clipboard</source>
        <translation>クリップボードにテキストがありません</translation>
    </message>
    <message>
        <source>Source and output</source>
        <translation>元のテキストと出力</translation>
    </message>
    <message>
        <source>Pane divider</source>
        <translation>ペインの区切り</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>メインメニュー</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Escape modes</source>
        <translation>エスケープのモード</translation>
    </message>
    <message>
        <source>Unescape modes</source>
        <translation>アンエスケープのモード</translation>
    </message>
    <message>
        <source>%1 opens the drop-down menu.</source>
        <translation>%1 でドロップダウンメニューを開きます。</translation>
    </message>
    <message>
        <source>%1 runs the button, %2 opens its drop-down menu.</source>
        <translation>%1 でボタンを実行し、%2 でドロップダウンメニューを開きます。</translation>
    </message>
</context>
</TS>
