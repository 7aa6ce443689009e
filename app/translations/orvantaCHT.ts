<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en_US">
<!-- Contexts are the full class names: tr() looks them up by those. The main frame keeps the
     context orv::MainWindow for its menus. -->
<!-- A text of Qt's own file dialog that Qt's translations of this version lack. -->
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>資料夾</translation>
    </message>
</context>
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
        <source>De&amp;tect Device	Ctrl+T</source>
        <translation>偵測裝置(&amp;T)	Ctrl+T</translation>
    </message>
    <message>
        <source>Communication Port</source>
        <translation>通訊埠</translation>
    </message>
    <message>
        <source>&amp;Communication Port</source>
        <translation>通訊埠(&amp;C)</translation>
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
        <source>&amp;Language</source>
        <translation>語言(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>說明(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About Orvanta 2.0</source>
        <translation>關於 Orvanta 2.0(&amp;A)</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就緒</translation>
    </message>
    <message>
        <source>The link to the device is down: the next action opens it again.</source>
        <translation>與裝置的連線已中斷：下一個動作會重新連線。</translation>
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
    <message>
        <source>&amp;Open Existing Device File	Ctrl+O</source>
        <translation>開啟現有的裝置檔案(&amp;O)	Ctrl+O</translation>
    </message>
    <message>
        <source>&amp;Save Current Device File	Ctrl+S</source>
        <translation>儲存目前的裝置檔案(&amp;S)	Ctrl+S</translation>
    </message>
    <message>
        <source>Save Current Device File As ...</source>
        <translation>另存目前的裝置檔案 ...</translation>
    </message>
    <message>
        <source>Save Current Device File &amp;As ...</source>
        <translation>另存目前的裝置檔案(&amp;A) ...</translation>
    </message>
    <message>
        <source>&amp;Create New Device File</source>
        <translation>建立新的裝置檔案(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Connect The Selected Device	Ctrl+C</source>
        <translation>連線至選取的裝置(&amp;C)	Ctrl+C</translation>
    </message>
    <message>
        <source>&amp;Disconnect The Selected Device	Ctrl+D</source>
        <translation>中斷選取裝置的連線(&amp;D)	Ctrl+D</translation>
    </message>
    <message>
        <source>&amp;Reboot The Selected Device	Ctrl+R</source>
        <translation>重新啟動選取的裝置(&amp;R)	Ctrl+R</translation>
    </message>
    <message>
        <source>Apply All Devices</source>
        <translation>套用至所有裝置</translation>
    </message>
    <message>
        <source>&amp;Apply All Devices</source>
        <translation>套用至所有裝置(&amp;A)</translation>
    </message>
    <message>
        <source>Add New Device</source>
        <translation>新增裝置</translation>
    </message>
    <message>
        <source>Add &amp;New Device</source>
        <translation>新增裝置(&amp;N)</translation>
    </message>
    <message>
        <source>Remove Device</source>
        <translation>移除裝置</translation>
    </message>
    <message>
        <source>Re&amp;move Device</source>
        <translation>移除裝置(&amp;M)</translation>
    </message>
    <message>
        <source>Copy Device</source>
        <translation>複製裝置</translation>
    </message>
    <message>
        <source>Cop&amp;y Device</source>
        <translation>複製裝置(&amp;Y)</translation>
    </message>
    <message>
        <source>Paste Device</source>
        <translation>貼上裝置</translation>
    </message>
    <message>
        <source>&amp;Paste Device</source>
        <translation>貼上裝置(&amp;P)</translation>
    </message>
    <message>
        <source>Alias</source>
        <translation>別名</translation>
    </message>
    <message>
        <source>A&amp;lias</source>
        <translation>別名(&amp;L)</translation>
    </message>
    <message>
        <source>Join Group</source>
        <translation>加入群組</translation>
    </message>
    <message>
        <source>&amp;Join Group</source>
        <translation>加入群組(&amp;J)</translation>
    </message>
    <message>
        <source>Quit Group</source>
        <translation>退出群組</translation>
    </message>
    <message>
        <source>&amp;Quit Group</source>
        <translation>退出群組(&amp;Q)</translation>
    </message>
    <message>
        <source>Display Device Address</source>
        <translation>顯示裝置位址</translation>
    </message>
    <message>
        <source>D&amp;isplay Device Address</source>
        <translation>顯示裝置位址(&amp;I)</translation>
    </message>
    <message>
        <source>Open an existing device file</source>
        <translation>開啟現有的裝置檔案</translation>
    </message>
    <message>
        <source>Open device file</source>
        <translation>開啟裝置檔案</translation>
    </message>
    <message>
        <source>Save the current device file</source>
        <translation>儲存目前的裝置檔案</translation>
    </message>
    <message>
        <source>Save device file</source>
        <translation>儲存裝置檔案</translation>
    </message>
    <message>
        <source>Save the current device file with a new name</source>
        <translation>以新名稱儲存目前的裝置檔案</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存新檔</translation>
    </message>
    <message>
        <source>Create a new device file</source>
        <translation>建立新的裝置檔案</translation>
    </message>
    <message>
        <source>New device file</source>
        <translation>新的裝置檔案</translation>
    </message>
    <message>
        <source>Detect device</source>
        <translation>偵測裝置</translation>
    </message>
    <message>
        <source>Connect the selected device</source>
        <translation>連線至選取的裝置</translation>
    </message>
    <message>
        <source>Connect device</source>
        <translation>連線裝置</translation>
    </message>
    <message>
        <source>Disconnect the selected device</source>
        <translation>中斷選取裝置的連線</translation>
    </message>
    <message>
        <source>Disconnect device</source>
        <translation>中斷裝置連線</translation>
    </message>
    <message>
        <source>Reboot the selected device</source>
        <translation>重新啟動選取的裝置</translation>
    </message>
    <message>
        <source>Reboot device</source>
        <translation>重新啟動裝置</translation>
    </message>
    <message>
        <source>Apply all devices (The selected device branch or Group) </source>
        <translation>套用至所有裝置 (選取的裝置分支或群組) </translation>
    </message>
    <message>
        <source>Add a new device</source>
        <translation>新增一台裝置</translation>
    </message>
    <message>
        <source>Remove the selected device</source>
        <translation>移除選取的裝置</translation>
    </message>
    <message>
        <source>Copy the selected device branch</source>
        <translation>複製選取的裝置分支</translation>
    </message>
    <message>
        <source>Paste the copied device branch</source>
        <translation>貼上複製的裝置分支</translation>
    </message>
    <message>
        <source>Edit the alias</source>
        <translation>編輯別名</translation>
    </message>
    <message>
        <source>Join a group</source>
        <translation>加入一個群組</translation>
    </message>
    <message>
        <source>Quit the group</source>
        <translation>退出此群組</translation>
    </message>
    <message>
        <source>Set the communication port</source>
        <translation>設定通訊埠</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>About</source>
        <translation>關於</translation>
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
    <message>
        <source>Link down: the next action opens it again</source>
        <translation>連線已中斷：下一個動作會重新連線</translation>
    </message>
</context>
<context>
    <name>orv::QtPrompts</name>
    <message>
        <source>&amp;Save</source>
        <translation>儲存(&amp;S)</translation>
    </message>
    <message>
        <source>Do&amp;n&apos;t Save</source>
        <translation>不儲存(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
</TS>
