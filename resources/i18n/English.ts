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
</TS>
