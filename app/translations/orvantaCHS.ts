<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<!-- Contexts are the full class names: tr() looks them up by those. The main frame keeps the
     context orv::MainWindow for its menus. -->
<!-- A text of Qt's own file dialog that Qt's translations of this version lack. -->
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>文件夹</translation>
    </message>
</context>
<context>
    <name>orv::MainWindow</name>
    <message>
        <source>&amp;Actions</source>
        <translation>操作(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>De&amp;tect Device	Ctrl+T</source>
        <translation>检测设备(&amp;T)	Ctrl+T</translation>
    </message>
    <message>
        <source>Communication Port</source>
        <translation>通信端口</translation>
    </message>
    <message>
        <source>&amp;Communication Port</source>
        <translation>通信端口(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Tool Bar</source>
        <translation>工具栏(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>状态栏(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>语言(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About Orvanta 2.0</source>
        <translation>关于 Orvanta 2.0(&amp;A)</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>The link to the device is down: the next action opens it again.</source>
        <translation>与设备的连接已断开：下一个操作会重新连接。</translation>
    </message>
    <message>
        <source>Quit the application</source>
        <translation>退出应用程序</translation>
    </message>
    <message>
        <source>Choose the language of the menus and dialogs</source>
        <translation>选择菜单和对话框的语言</translation>
    </message>
    <message>
        <source>Display program information and version</source>
        <translation>显示程序信息和版本</translation>
    </message>
    <message>
        <source>&amp;Open Existing Device File	Ctrl+O</source>
        <translation>打开现有的设备文件(&amp;O)	Ctrl+O</translation>
    </message>
    <message>
        <source>&amp;Save Current Device File	Ctrl+S</source>
        <translation>保存当前的设备文件(&amp;S)	Ctrl+S</translation>
    </message>
    <message>
        <source>Save Current Device File As ...</source>
        <translation>另存当前的设备文件 ...</translation>
    </message>
    <message>
        <source>Save Current Device File &amp;As ...</source>
        <translation>另存当前的设备文件(&amp;A) ...</translation>
    </message>
    <message>
        <source>&amp;Create New Device File</source>
        <translation>创建新的设备文件(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Connect The Selected Device	Ctrl+C</source>
        <translation>连接选中的设备(&amp;C)	Ctrl+C</translation>
    </message>
    <message>
        <source>&amp;Disconnect The Selected Device	Ctrl+D</source>
        <translation>断开选中设备的连接(&amp;D)	Ctrl+D</translation>
    </message>
    <message>
        <source>&amp;Reboot The Selected Device	Ctrl+R</source>
        <translation>重新启动选中的设备(&amp;R)	Ctrl+R</translation>
    </message>
    <message>
        <source>Apply All Devices</source>
        <translation>应用到所有设备</translation>
    </message>
    <message>
        <source>&amp;Apply All Devices</source>
        <translation>应用到所有设备(&amp;A)</translation>
    </message>
    <message>
        <source>Add New Device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Add &amp;New Device</source>
        <translation>添加设备(&amp;N)</translation>
    </message>
    <message>
        <source>Remove Device</source>
        <translation>移除设备</translation>
    </message>
    <message>
        <source>Re&amp;move Device</source>
        <translation>移除设备(&amp;M)</translation>
    </message>
    <message>
        <source>Copy Device</source>
        <translation>复制设备</translation>
    </message>
    <message>
        <source>Cop&amp;y Device</source>
        <translation>复制设备(&amp;Y)</translation>
    </message>
    <message>
        <source>Paste Device</source>
        <translation>粘贴设备</translation>
    </message>
    <message>
        <source>&amp;Paste Device</source>
        <translation>粘贴设备(&amp;P)</translation>
    </message>
    <message>
        <source>Alias</source>
        <translation>别名</translation>
    </message>
    <message>
        <source>A&amp;lias</source>
        <translation>别名(&amp;L)</translation>
    </message>
    <message>
        <source>Join Group</source>
        <translation>加入群组</translation>
    </message>
    <message>
        <source>&amp;Join Group</source>
        <translation>加入群组(&amp;J)</translation>
    </message>
    <message>
        <source>Quit Group</source>
        <translation>退出群组</translation>
    </message>
    <message>
        <source>&amp;Quit Group</source>
        <translation>退出群组(&amp;Q)</translation>
    </message>
    <message>
        <source>Display Device Address</source>
        <translation>显示设备地址</translation>
    </message>
    <message>
        <source>D&amp;isplay Device Address</source>
        <translation>显示设备地址(&amp;I)</translation>
    </message>
    <message>
        <source>Open an existing device file</source>
        <translation>打开现有的设备文件</translation>
    </message>
    <message>
        <source>Open device file</source>
        <translation>打开设备文件</translation>
    </message>
    <message>
        <source>Save the current device file</source>
        <translation>保存当前的设备文件</translation>
    </message>
    <message>
        <source>Save device file</source>
        <translation>保存设备文件</translation>
    </message>
    <message>
        <source>Save the current device file with a new name</source>
        <translation>以新名称保存当前的设备文件</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Create a new device file</source>
        <translation>创建新的设备文件</translation>
    </message>
    <message>
        <source>New device file</source>
        <translation>新建设备文件</translation>
    </message>
    <message>
        <source>Detect device</source>
        <translation>检测设备</translation>
    </message>
    <message>
        <source>Connect the selected device</source>
        <translation>连接选中的设备</translation>
    </message>
    <message>
        <source>Connect device</source>
        <translation>连接设备</translation>
    </message>
    <message>
        <source>Disconnect the selected device</source>
        <translation>断开选中设备的连接</translation>
    </message>
    <message>
        <source>Disconnect device</source>
        <translation>断开设备连接</translation>
    </message>
    <message>
        <source>Reboot the selected device</source>
        <translation>重新启动选中的设备</translation>
    </message>
    <message>
        <source>Reboot device</source>
        <translation>重新启动设备</translation>
    </message>
    <message>
        <source>Apply all devices (The selected device branch or Group) </source>
        <translation>应用到所有设备 (选中的设备分支或群组) </translation>
    </message>
    <message>
        <source>Add a new device</source>
        <translation>添加一台设备</translation>
    </message>
    <message>
        <source>Remove the selected device</source>
        <translation>移除选中的设备</translation>
    </message>
    <message>
        <source>Copy the selected device branch</source>
        <translation>复制选中的设备分支</translation>
    </message>
    <message>
        <source>Paste the copied device branch</source>
        <translation>粘贴复制的设备分支</translation>
    </message>
    <message>
        <source>Edit the alias</source>
        <translation>编辑别名</translation>
    </message>
    <message>
        <source>Join a group</source>
        <translation>加入一个群组</translation>
    </message>
    <message>
        <source>Quit the group</source>
        <translation>退出此群组</translation>
    </message>
    <message>
        <source>Set the communication port</source>
        <translation>设置通信端口</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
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
        <translation>空闲</translation>
    </message>
    <message>
        <source>Link down: the next action opens it again</source>
        <translation>连接已断开：下一个操作会重新连接</translation>
    </message>
</context>
<context>
    <name>orv::QtPrompts</name>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Do&amp;n&apos;t Save</source>
        <translation>不保存(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
</TS>
