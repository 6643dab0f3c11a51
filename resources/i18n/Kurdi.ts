<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ckb_IQ">
<context>
    <name>QObject</name>
    <message>
        <source>direction</source>
        <translation>rtl</translation>
    </message>
    <message>
        <source> Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close APP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Reset APP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App DL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App Aduio %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Play/Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Sidebar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Search</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
