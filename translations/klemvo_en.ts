<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Klemvo</name>
    <message>
        <source>跟随系统</source>
        <translation>Follow System</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>Simplified Chinese</translation>
    </message>
    <message>
        <source>繁體中文</source>
        <translation>Traditional Chinese</translation>
    </message>
    <message>
        <source>导出的日志只保存在你选的位置，不会自动发给任何人。</source>
        <translation>The exported log is saved only where you choose and is never sent to anyone automatically.</translation>
    </message>
    <message>
        <source>日志导出失败</source>
        <translation>Log export failed</translation>
    </message>
</context>
</TS>
