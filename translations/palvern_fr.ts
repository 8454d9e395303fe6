<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Clipboard</name>
    <message>
        <source>Cannot open clipboard</source>
        <translation>Impossible d’ouvrir le presse-papiers</translation>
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
        <translation>À propos</translation>
    </message>
    <message>
        <source>Program icon</source>
        <translation>Icône du programme</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version :</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>C’est un logiciel gratuit !</translation>
    </message>
    <message>
        <source>Official site:</source>
        <translation>Site officiel :</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Ouvre le site officiel dans le navigateur web</translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>Assistance :</translation>
    </message>
    <message>
        <source>Starts a mail message to support</source>
        <translation>Commence un courriel à l’assistance</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Program information</source>
        <translation>Informations sur le programme</translation>
    </message>
</context>
<context>
    <name>TFrameEditor</name>
    <message>
        <source>Plain characters :</source>
        <translation>Texte brut :</translation>
    </message>
    <message numerus="yes">
        <source>%1 characters</source>
        <translation>
            <numerusform>%1 caractère</numerusform>
            <numerusform>%1 caractères</numerusform>
        </translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Taille du texte</translation>
    </message>
    <message>
        <source>Fill progress</source>
        <translation>Progression du remplissage</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontale</translation>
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
        <translation>Texte source :</translation>
    </message>
    <message>
        <source>&amp;Escape</source>
        <translation>É&amp;chapper</translation>
    </message>
    <message>
        <source>Escapes the source text into the output pane. Its drop-down arrow offers Escape, and Escape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Échappe le texte source dans le volet de sortie. Sa flèche propose Échapper et Échapper &amp; copier, qui copie aussi le résultat dans le presse-papiers.</translation>
    </message>
    <message>
        <source>&amp;Unescape</source>
        <translation>&amp;Déséchapper</translation>
    </message>
    <message>
        <source>Unescapes the source text into the output pane. Its drop-down arrow offers Unescape, and Unescape &amp; Copy, which also copies the result to the clipboard.</source>
        <translation>Déséchappe le texte source dans le volet de sortie. Sa flèche propose Déséchapper et Déséchapper &amp; copier, qui copie aussi le résultat dans le presse-papiers.</translation>
    </message>
    <message>
        <source>It is a freeware!</source>
        <translation>C’est un logiciel gratuit !</translation>
    </message>
    <message>
        <source>Opens the official site in the web browser</source>
        <translation>Ouvre le site officiel dans le navigateur web</translation>
    </message>
    <message>
        <source>Output text :</source>
        <translation>Texte de sortie :</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Online Manual</source>
        <translation>&amp;Manuel en ligne</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>&amp;Escape &amp;&amp; Copy</source>
        <translation>É&amp;chapper &amp;&amp; copier</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Escape &amp;&amp; Copy</source>
        <translation>Coller, é&amp;chapper &amp;&amp; copier</translation>
    </message>
    <message>
        <source>&amp;Unescape &amp;&amp; Copy</source>
        <translation>&amp;Déséchapper &amp;&amp; copier</translation>
    </message>
    <message>
        <source>Paste &amp;&amp; &amp;Unescape &amp;&amp; Copy</source>
        <translation>Coller, &amp;déséchapper &amp;&amp; copier</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>There is no text on the Clipboard</source>
        <translation>Le presse-papiers ne contient pas de texte</translation>
    </message>
    <message>
        <source>Source and output</source>
        <translation>Source et sortie</translation>
    </message>
    <message>
        <source>Pane divider</source>
        <translation>Séparateur des volets</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>Menu principal</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Escape modes</source>
        <translation>Modes d’échappement</translation>
    </message>
    <message>
        <source>Unescape modes</source>
        <translation>Modes de déséchappement</translation>
    </message>
    <message>
        <source>%1 opens the drop-down menu.</source>
        <translation>%1 ouvre le menu déroulant.</translation>
    </message>
    <message>
        <source>%1 runs the button, %2 opens its drop-down menu.</source>
        <translation>%1 actionne le bouton, %2 ouvre son menu déroulant.</translation>
    </message>
</context>
</TS>
