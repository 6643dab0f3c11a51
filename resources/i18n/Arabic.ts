<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>QObject</name>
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
</TS>
