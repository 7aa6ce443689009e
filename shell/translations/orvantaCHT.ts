<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en_US">
<!-- Contexts are the full class names: tr() looks them up by those. The main frame keeps the
     context orv::MainWindow for its menus. -->
<context>
    <name>orv::MainWindow</name>
    <message>
        <source>&amp;Actions</source>
        <translation>動作(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>檢視(&amp;V)</translation>
    </message>
    <message>
        <source>De&amp;tect Device	Ctrl+t</source>
        <translation>偵測裝置(&amp;T)	Ctrl+t</translation>
    </message>
    <message>
        <source>Communication Port</source>
        <translation>通訊埠</translation>
    </message>
    <message>
        <source>&amp;Tool Bar</source>
        <translation>工具列(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>狀態列(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>檔案(&amp;F)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>結束(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>About Orvanta 2.0</source>
        <translation>關於 Orvanta 2.0</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就緒</translation>
    </message>
    <message>
        <source>Quit the application</source>
        <translation>結束應用程式</translation>
    </message>
    <message>
        <source>Choose the language of the menus and dialogs</source>
        <translation>選擇選單和對話方塊的語言</translation>
    </message>
    <message>
        <source>Display program information and version</source>
        <translation>顯示程式資訊和版本</translation>
    </message>
</context>
<context>
    <name>orv::CStatusStatic</name>
    <message>
        <source>Busy</source>
        <translation>忙碌中</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>閒置</translation>
    </message>
</context>
</TS>
