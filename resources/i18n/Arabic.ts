<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>CourseImport</name>
    <message>
        <source>Import Folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Unreadable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Too Large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import JSON.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Object.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Id.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Info.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Info Key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Item.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Sync.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Database.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CourseOpening</name>
    <message>
        <source>Course Missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course Folder.</source>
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
    <name>MExam</name>
    <message>
        <source>End Exam</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Exam</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exam Active.</source>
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
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DbWrite.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DbDamaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Library</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Course Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>Understand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Support Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WDialog</name>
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
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Course.</source>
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
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WIdle</name>
    <message>
        <source>Version </source>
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
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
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
<context>
    <name>WSide</name>
    <message>
        <source>Empty Library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Refresh Unreadable.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
