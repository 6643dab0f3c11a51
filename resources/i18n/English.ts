<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QObject</name>
    <message>
        <source>direction</source>
        <translation>ltr</translation>
    </message>
    <message>
        <source> Language</source>
        <translation> Language</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Close APP</source>
        <translation>Close the Program</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>The library database could not be opened. Check that the data folder can be written and start the program again.</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Reset APP</source>
        <translation>Reset the Program</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>An error %1 occurred while accessing the database. After a reset the courses must be added to the library again.</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>Redownload</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>Go to Exam</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>Download New Version</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>Error Help</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>A new version of the app is available.</translation>
    </message>
    <message>
        <source>App Aduio %1.</source>
        <translation>Error%1 in playing audio.</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>You have not passed the prerequisite test for this part.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>Error %1 occured while openning the file.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>Error %1 occured while reading the file.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>Error %1 occured while writing the file.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>Free up at least %2 MB of space on drive %1.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>This version of the app is no longer supported, please download and instal the new version.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>This file is not uploaded or removed from the server by the publisher.</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>Unknown error %1-%2 occured.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>Error %1 occured while playing the file.</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>Network Help</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Play/Pause</source>
        <translation>Play/Pause</translation>
    </message>
    <message>
        <source>Open Sidebar</source>
        <translation>Open Slidebar</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>Mute/Unmute</translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>Toggle Slidebar</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>Back to Courses</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Close Search</source>
        <translation>Close Search</translation>
    </message>
</context>
</TS>
