<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CourseImport</name>
    <message>
        <source>Import Folder.</source>
        <translation>%1 is not a folder.</translation>
    </message>
    <message>
        <source>Import Missing.</source>
        <translation>The folder %1 holds no course.json file, so it is not a course package.</translation>
    </message>
    <message>
        <source>Import Unreadable.</source>
        <translation>The file %1 cannot be read.</translation>
    </message>
    <message>
        <source>Import Too Large.</source>
        <translation>The file %1 is larger than %2 MB, too large for a course description.</translation>
    </message>
    <message>
        <source>Import JSON.</source>
        <translation>The file %1 is not valid JSON: %2 at character %3.</translation>
    </message>
    <message>
        <source>Import Object.</source>
        <translation>The file %1 must hold one JSON object.</translation>
    </message>
    <message>
        <source>Import Id.</source>
        <translation>The key &quot;%1&quot; in %2 must be a text of 24 hexadecimal digits.</translation>
    </message>
    <message>
        <source>Import Info.</source>
        <translation>The key &quot;info&quot; in %1 must be an object with a &quot;name&quot; text.</translation>
    </message>
    <message>
        <source>Import Info Key.</source>
        <translation>The key &quot;%1&quot; of &quot;info&quot; in %2 must be a text.</translation>
    </message>
    <message>
        <source>Import Picture.</source>
        <translation>The course picture &quot;%1&quot; in %2 must be a plain file name inside the data folder.</translation>
    </message>
    <message>
        <source>Import Data.</source>
        <translation>The key &quot;data&quot; in %1 must be an array of objects.</translation>
    </message>
    <message>
        <source>Import Item.</source>
        <translation>Entry %1 of &quot;data&quot; in %2 needs an &quot;_id&quot; of 24 hexadecimal digits.</translation>
    </message>
    <message>
        <source>Import Sync.</source>
        <translation>The key &quot;sync&quot; in %1 must be a number.</translation>
    </message>
    <message>
        <source>Import Database.</source>
        <translation>The course could not be stored in the library: %1</translation>
    </message>
    <message>
        <source>Import Too Many Entries.</source>
        <translation>%1 has %2 entries in &quot;data&quot;; a course holds at most %3.</translation>
    </message>
    <message>
        <source>Import Too Many Items.</source>
        <translation>The section starting at entry %1 of &quot;data&quot; in %2 holds more than %3 items.</translation>
    </message>
    <message>
        <source>Import Too Many Questions.</source>
        <translation>The exam at entry %1 of &quot;data&quot; in %2 has %3 questions; an exam holds at most %4.</translation>
    </message>
    <message>
        <source>Import Captions.</source>
        <translation>The &quot;subs&quot; of entry %1 of &quot;data&quot; in %2 must be objects with a &quot;lang&quot; and the plain name of a .srt, .vtt, .ass or .ssa file.</translation>
    </message>
</context>
<context>
    <name>CourseMaker</name>
    <message>
        <source>Make Unreadable.</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>Make Folder.</source>
        <translation>The folder %1 cannot be made.</translation>
    </message>
    <message>
        <source>Make Copy.</source>
        <translation>the file cannot be copied</translation>
    </message>
    <message>
        <source>Make Changed.</source>
        <translation>the file changed while it was imported (is it still being written?)</translation>
    </message>
    <message>
        <source>Make Cancelled.</source>
        <translation>The import was cancelled.</translation>
    </message>
    <message>
        <source>Make Nothing.</source>
        <translation>Nothing in %1 could be imported.</translation>
    </message>
    <message>
        <source>Make Gone.</source>
        <translation>%1 is no longer in the folder; this copy still plays.</translation>
    </message>
    <message>
        <source>Make Gone Section.</source>
        <translation>No longer in the folder</translation>
    </message>
    <message>
        <source>Make Write.</source>
        <translation>The course could not be written to %1.</translation>
    </message>
</context>
<context>
    <name>CourseOpening</name>
    <message>
        <source>Course Missing.</source>
        <translation>This course is no longer in the library.</translation>
    </message>
    <message>
        <source>Course Folder.</source>
        <translation>This course has no storage folder; choose one with Change Storage Location in the course list.</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Nothing on this computer could open it:</source>
        <translation>Nothing on this computer could open it:</translation>
    </message>
</context>
<context>
    <name>FolderScan</name>
    <message>
        <source>Scan Not Folder.</source>
        <translation>%1 is not a folder.</translation>
    </message>
    <message>
        <source>Scan Unreadable.</source>
        <translation>The folder %1 cannot be read.</translation>
    </message>
    <message>
        <source>Scan Package.</source>
        <translation>The folder %1 holds a course package (course.json), not a folder of videos.</translation>
    </message>
    <message>
        <source>Scan Too Many.</source>
        <translation>The folder %1 holds more than %2 files; import a smaller folder.</translation>
    </message>
    <message>
        <source>Scan Too Deep.</source>
        <translation>The folder %1 has folders more than %2 levels deep; import a folder with fewer levels.</translation>
    </message>
    <message>
        <source>Scan Empty.</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>Scan Growing.</source>
        <translation>the file is still being written; import the folder again when it is complete</translation>
    </message>
    <message>
        <source>Scan Files.</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Scan No Media.</source>
        <translation>The folder %1 holds no video or audio files that can be played.</translation>
    </message>
</context>
<context>
    <name>ImportPlan</name>
    <message>
        <source>Plan Video.</source>
        <translation>1 video</translation>
    </message>
    <message>
        <source>Plan Videos.</source>
        <translation>%1 videos</translation>
    </message>
    <message>
        <source>Plan Audio.</source>
        <translation>1 audio file</translation>
    </message>
    <message>
        <source>Plan Audios.</source>
        <translation>%1 audio files</translation>
    </message>
    <message>
        <source>Plan Section.</source>
        <translation>1 section</translation>
    </message>
    <message>
        <source>Plan Sections.</source>
        <translation>%1 sections</translation>
    </message>
    <message>
        <source>Plan Ready.</source>
        <translation>1 needs no conversion</translation>
    </message>
    <message>
        <source>Plan Readies.</source>
        <translation>%1 need no conversion</translation>
    </message>
    <message>
        <source>Plan Both.</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>Plan Summary.</source>
        <translation>%1 in %2, %3; %4</translation>
    </message>
</context>
<context>
    <name>MCaptions</name>
    <message>
        <source>No captions</source>
        <translation>No captions</translation>
    </message>
    <message>
        <source>Captions off</source>
        <translation>Captions off</translation>
    </message>
    <message>
        <source>Captions on</source>
        <translation>Captions on</translation>
    </message>
    <message>
        <source>Captions: %1</source>
        <translation>Captions: %1</translation>
    </message>
    <message>
        <source>Caption offset: %1 s</source>
        <translation>Caption offset: %1 s</translation>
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
        <source>File Missing.</source>
        <translation>The file of this lesson is missing from the imported copy of the course. Import the folder again to restore it.</translation>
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
    <name>MExam</name>
    <message>
        <source>End Exam</source>
        <translation>End exam</translation>
    </message>
    <message>
        <source>Start Exam</source>
        <translation>Start exam</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>The exam is not over.</translation>
    </message>
    <message>
        <source>Wait Minutes %1</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>Wait Hours %1</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>Wait Days %1</source>
        <translation>%1 d</translation>
    </message>
    <message>
        <source>Exam Passed</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>Exam Prerequisite</source>
        <translation>Needed for the next items</translation>
    </message>
    <message>
        <source>Exam Mark %1</source>
        <translation>Pass mark: %1%</translation>
    </message>
    <message>
        <source>Exam Time %1</source>
        <translation>Duration: %1 min</translation>
    </message>
    <message>
        <source>Exam Wait %1</source>
        <translation>Retake after: %1</translation>
    </message>
    <message>
        <source>Exam Network.</source>
        <translation>Could not connect to the server.</translation>
    </message>
    <message>
        <source>Exam Time Over.</source>
        <translation>The exam time is over.</translation>
    </message>
    <message>
        <source>Exam Pass %1 %2.</source>
        <translation>%1 of %2 questions answered correctly: the pass mark was reached.</translation>
    </message>
    <message>
        <source>Exam Fail %1 %2.</source>
        <translation>%1 of %2 questions answered correctly: the pass mark was not reached.</translation>
    </message>
    <message>
        <source>Exam Retake %1</source>
        <translation>You can take the exam again in %1</translation>
    </message>
    <message>
        <source>Time left</source>
        <translation>Time left</translation>
    </message>
    <message>
        <source>%1 min %2 s left</source>
        <translation>%1 min %2 s left</translation>
    </message>
</context>
<context>
    <name>MKeys</name>
    <message>
        <source>Space, Play key</source>
        <translation>Space, Play key</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>Play or pause</translation>
    </message>
    <message>
        <source>Double click on the picture</source>
        <translation>Double click on the picture</translation>
    </message>
    <message>
        <source>Left arrow, mouse Back button</source>
        <translation>Left arrow, mouse Back button</translation>
    </message>
    <message>
        <source>Back 10 seconds</source>
        <translation>Back 10 seconds</translation>
    </message>
    <message>
        <source>Right arrow, mouse Forward button</source>
        <translation>Right arrow, mouse Forward button</translation>
    </message>
    <message>
        <source>Forward 10 seconds</source>
        <translation>Forward 10 seconds</translation>
    </message>
    <message>
        <source>Up arrow, wheel up</source>
        <translation>Up arrow, wheel up</translation>
    </message>
    <message>
        <source>Louder</source>
        <translation>Louder</translation>
    </message>
    <message>
        <source>Down arrow, wheel down</source>
        <translation>Down arrow, wheel down</translation>
    </message>
    <message>
        <source>Quieter</source>
        <translation>Quieter</translation>
    </message>
    <message>
        <source>]</source>
        <translation>]</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>[</source>
        <translation>[</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>Enter, middle click</source>
        <translation>Enter, middle click</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>Full screen on or off</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>Leave full screen</translation>
    </message>
    <message>
        <source>Drag the picture</source>
        <translation>Drag the picture</translation>
    </message>
    <message>
        <source>Move the window</source>
        <translation>Move the window</translation>
    </message>
    <message>
        <source>F1, ?</source>
        <translation>F1, ?</translation>
    </message>
    <message>
        <source>This sheet</source>
        <translation>This sheet</translation>
    </message>
    <message>
        <source>Keyboard and Mouse</source>
        <translation>Keyboard and Mouse</translation>
    </message>
    <message>
        <source>Press any key or click to close</source>
        <translation>Press any key or click to close</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Next picture (pauses)</source>
        <translation>Next picture (pauses)</translation>
    </message>
    <message>
        <source>,</source>
        <translation>,</translation>
    </message>
    <message>
        <source>Previous picture (pauses)</source>
        <translation>Previous picture (pauses)</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>A-B repeat: start, end, off</source>
        <translation>A-B repeat: start, end, off</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Save the picture to Pictures</source>
        <translation>Save the picture to Pictures</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Next caption language, or captions off</source>
        <translation>Next caption language, or captions off</translation>
    </message>
    <message>
        <source>Z, X</source>
        <translation>Z, X</translation>
    </message>
    <message>
        <source>Captions 0.1 s earlier, later</source>
        <translation>Captions 0.1 s earlier, later</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Bookmark this moment</source>
        <translation>Bookmark this moment</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Write a note at this moment</source>
        <translation>Write a note at this moment</translation>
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
    <name>MNext</name>
    <message>
        <source>Next lesson</source>
        <translation>Next lesson</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Starts in %1 s</source>
        <translation>Starts in %1 s</translation>
    </message>
</context>
<context>
    <name>MNote</name>
    <message>
        <source>Ctrl+Enter saves, Enter starts a new line, Esc cancels</source>
        <translation>Ctrl+Enter saves, Enter starts a new line, Esc cancels</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Note at %1</source>
        <translation>Note at %1</translation>
    </message>
</context>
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
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>Error %1 while downloading from %2</translation>
    </message>
    <message>
        <source>DbWrite.</source>
        <translation>The library database cannot be written (%2). The data folder %1 may be read-only or its disk full. Make room or make the folder writable, then start the program again; nothing in your library has been changed.</translation>
    </message>
    <message>
        <source>DbDamaged.</source>
        <translation>The library database %2 is damaged and cannot be read (%1). Close the program to restore it from a backup, or start a new library: the damaged file is then kept beside it with &quot;.damaged&quot; in its name, and your courses have to be added again.</translation>
    </message>
    <message>
        <source>New Library</source>
        <translation>Start a New Library</translation>
    </message>
    <message>
        <source>DbNewer.</source>
        <translation>The library database %1 comes from a newer version of the program than this one (%2). Install the newer version to go on with your library; this version has not opened it, and nothing in it has been changed.</translation>
    </message>
    <message>
        <source>DbUpgrade.</source>
        <translation>The library database %1 could not be brought up to date for this version of the program (%2). It has been left as it was, and nothing in your library has been changed. Start the program again; if this message comes back, restore the file from a backup or go back to the version you used before.</translation>
    </message>
    <message>
        <source>DbLocked.</source>
        <translation>The library is in use by another program (%2): a backup or sync tool, a database browser or another copy of this player holds %1 just now. Close that program or wait for it to finish, then press Retry; nothing in your library has been changed.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>Courses List</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>Add Course</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>Scheduled Downloads</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Choose Course Folder</source>
        <translation>Choose a Course Folder</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>Download List</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>Reset Errors</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>Pause/Download</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>Download Help</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style=&quot;margin-bottom: 2px&quot;&gt;&lt;b&gt;No file has been added to the download list.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;To add a file to the download list, right-click on it and select Add to Download List.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style=&quot;margin-bottom: 2px&quot;&gt;&lt;b&gt;Scheduled download is disabled.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;To activate the scheduled download, set the start and end time of the download in the program settings.&lt;/div&gt;</translation>
    </message>
</context>
<context>
    <name>SImport</name>
    <message>
        <source>Import Folder</source>
        <translation>Import Folder</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Import Cancelling.</source>
        <translation>Cancelling the import…</translation>
    </message>
    <message>
        <source>Import Looking.</source>
        <translation>Looking at the folder…</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Import as a course</source>
        <translation>Import as a course</translation>
    </message>
    <message>
        <source>Import Question.</source>
        <translation>Import this folder as a course?</translation>
    </message>
    <message>
        <source>Import Starting.</source>
        <translation>Starting the import…</translation>
    </message>
    <message>
        <source>Import File.</source>
        <translation>File %1 of %2: %3</translation>
    </message>
    <message>
        <source>Import Overall.</source>
        <translation>%1 done, %2 left</translation>
    </message>
    <message>
        <source>Import Left Out.</source>
        <translation>The course was imported. These files were left out (%1):</translation>
    </message>
    <message>
        <source>Import More.</source>
        <translation>and %1 more</translation>
    </message>
</context>
<context>
    <name>SNotes</name>
    <message>
        <source>This Lesson</source>
        <translation>This Lesson</translation>
    </message>
    <message>
        <source>Whole Course</source>
        <translation>Whole Course</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Export Notes as Markdown</source>
        <translation>Export Notes as Markdown</translation>
    </message>
    <message>
        <source>No notes for this lesson yet. Press B for a bookmark, N for a note.</source>
        <translation>No notes for this lesson yet. Press B for a bookmark, N for a note.</translation>
    </message>
    <message>
        <source>No notes in this course yet. Press B for a bookmark, N for a note.</source>
        <translation>No notes in this course yet. Press B for a bookmark, N for a note.</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Bookmark</source>
        <translation>Bookmark</translation>
    </message>
    <message>
        <source>Other Lessons</source>
        <translation>Other Lessons</translation>
    </message>
    <message>
        <source>Export Notes</source>
        <translation>Export Notes</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>Markdown (*.md)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The file %1 could not be written.</source>
        <translation>The file %1 could not be written.</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>Settings Help</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>General Settings</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>Continue Playback On Video Start</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>Pause and Resume on Window Focus</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>Night Download</translation>
    </message>
    <message>
        <source>From</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>Till</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>Application must be open during this period.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>Network Settings</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>Download Low Complexity File</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>Buffer</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>Video Settings</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>Render Video Using GPU</translation>
    </message>
    <message>
        <source>High</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>Audio Settings</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>Sample Type</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>Sample Rate</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>Mono Audio</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>Amplify Audio</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>Reset Application Database</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>The new language takes effect the next time the program starts. Restart the program now?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>Resetting the program deletes all registered courses, but it wont delete the files. Are you sure to reset the program?</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Default Output Device</source>
        <translation>Default Output Device</translation>
    </message>
    <message>
        <source>No GPU driver found: the picture is drawn in software</source>
        <translation>No GPU driver found: the picture is drawn in software</translation>
    </message>
    <message>
        <source>Play the next lesson when one ends</source>
        <translation>Play the next lesson when one ends</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Opens once the exam &quot;%1&quot; is passed</source>
        <translation>Opens once the exam &quot;%1&quot; is passed</translation>
    </message>
    <message>
        <source>You passed this exam</source>
        <translation>You passed this exam</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>Video lesson</source>
        <translation>Video lesson</translation>
    </message>
    <message>
        <source>Audio lesson</source>
        <translation>Audio lesson</translation>
    </message>
    <message>
        <source>Text page</source>
        <translation>Text page</translation>
    </message>
    <message>
        <source>Files page</source>
        <translation>Files page</translation>
    </message>
    <message>
        <source>Exam</source>
        <translation>Exam</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Watched</source>
        <translation>Watched</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Support Page</source>
        <translation>Package Support Page</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>Download Page</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>Show Storage Location</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>Change Storage Location</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Delete Files</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>Delete Course</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>Choose New Location</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>Are you sure you want to delete the lesson files and pictures of %1? Other files in its storage folder are kept.</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>Deleting the course will not delete its files. Are you sure you want to delete %1?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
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
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>Download Delete</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>There was not enough disk space to save the file.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>Error %1 occurred while opening the file.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>Error %1 occurred while writing the file.</translation>
    </message>
    <message>
        <source>File Course.</source>
        <translation>The course of this file is no longer in the library.</translation>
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
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Lesson started: %1</source>
        <translation>Lesson started: %1</translation>
    </message>
    <message>
        <source>Add Bookmark (B)</source>
        <translation>Add Bookmark (B)</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>Mute/Unmute</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>Always on Top</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>Normalize</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>WIdle</name>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>Toggle Slidebar</translation>
    </message>
    <message>
        <source>No sound device: playing without sound</source>
        <translation>No sound device: playing without sound</translation>
    </message>
    <message>
        <source>A-B repeat off</source>
        <translation>A-B repeat off</translation>
    </message>
    <message>
        <source>A-B repeat from %1: press L again at its end</source>
        <translation>A-B repeat from %1: press L again at its end</translation>
    </message>
    <message>
        <source>A-B repeat: %1 to %2</source>
        <translation>A-B repeat: %1 to %2</translation>
    </message>
    <message>
        <source>The picture could not be saved</source>
        <translation>The picture could not be saved</translation>
    </message>
    <message>
        <source>Picture saved to %1</source>
        <translation>Picture saved to %1</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>Add to Download List</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>Are you sure you want to delete %1 files?</translation>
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
    <name>WRate</name>
    <message>
        <source>Understand</source>
        <translation>Understand</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>Increasing the playback speed proportionally increases the processing load and in devices with a weak processor, it can cause an interruption in the playback.</translation>
    </message>
    <message>
        <source>Playback rate</source>
        <translation>Playback rate</translation>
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
<context>
    <name>WSegHead</name>
    <message>
        <source>Section, open</source>
        <translation>Section, open</translation>
    </message>
    <message>
        <source>Section, closed</source>
        <translation>Section, closed</translation>
    </message>
</context>
<context>
    <name>WShare</name>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
</context>
<context>
    <name>WSide</name>
    <message>
        <source>Empty Library.</source>
        <translation>Your library holds no course yet. A course comes as a folder with a course.json file; add one to start.</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>Add Course</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Refresh Unreadable.</source>
        <translation>The course service sent an answer that could not be read; the course was opened as it was stored.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Import Busy.</source>
        <translation>A folder is being imported. Wait until it is done, or cancel it, before importing another.</translation>
    </message>
    <message>
        <source>Captions Unreadable.</source>
        <translation>Captions that could not be read: %1</translation>
    </message>
</context>
</TS>
