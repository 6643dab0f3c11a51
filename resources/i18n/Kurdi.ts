<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ku_IQ">
<context>
    <name>CourseImport</name>
    <message>
        <source>Import Folder.</source>
        <translation>%1 فۆڵدەر نییە.</translation>
    </message>
    <message>
        <source>Import Missing.</source>
        <translation>فۆڵدەری %1 فایلی course.json ی تێدا نییە، بۆیە پاکێجی کۆرس نییە.</translation>
    </message>
    <message>
        <source>Import Unreadable.</source>
        <translation>فایلی %1 ناخوێندرێتەوە.</translation>
    </message>
    <message>
        <source>Import Too Large.</source>
        <translation>قەبارەی فایلی %1 لە %2 مێگابایت زیاترە و بۆ وەسفی کۆرسێک زۆر گەورەیە.</translation>
    </message>
    <message>
        <source>Import JSON.</source>
        <translation>فایلی %1 JSONـی دروست نییە: %2 لە پیتی %3.</translation>
    </message>
    <message>
        <source>Import Object.</source>
        <translation>فایلی %1 دەبێت تەنها یەک ئۆبجێکتی JSON ی تێدا بێت.</translation>
    </message>
    <message>
        <source>Import Id.</source>
        <translation>کلیلی «%1» لە %2 دەبێت دەقێک بێت لە ٢٤ ژمارەی شانزەیی.</translation>
    </message>
    <message>
        <source>Import Info.</source>
        <translation>کلیلی «info» لە %1 دەبێت ئۆبجێکتێک بێت کە دەقی «name» ی تێدا بێت.</translation>
    </message>
    <message>
        <source>Import Info Key.</source>
        <translation>کلیلی «%1» ی «info» لە %2 دەبێت دەق بێت.</translation>
    </message>
    <message>
        <source>Import Picture.</source>
        <translation>وێنەی کۆرس «%1» لە %2 دەبێت تەنها ناوی فایلێک بێت لەناو فۆڵدەری data.</translation>
    </message>
    <message>
        <source>Import Data.</source>
        <translation>کلیلی «data» لە %1 دەبێت لیستێک بێت لە ئۆبجێکت.</translation>
    </message>
    <message>
        <source>Import Item.</source>
        <translation>بڕگەی %1 ی «data» لە %2 پێویستی بە «_id» ێکە لە ٢٤ ژمارەی شانزەیی.</translation>
    </message>
    <message>
        <source>Import Sync.</source>
        <translation>کلیلی «sync» لە %1 دەبێت ژمارە بێت.</translation>
    </message>
    <message>
        <source>Import Database.</source>
        <translation>کۆرسەکە لە کتێبخانەدا پاشەکەوت نەکرا: %1</translation>
    </message>
    <message>
        <source>Import Too Many Entries.</source>
        <translation>%1 لە «data»دا %2 بڕگەی هەیە؛ خولێک زۆرترین %3 بڕگە هەڵدەگرێت.</translation>
    </message>
    <message>
        <source>Import Too Many Items.</source>
        <translation>ئەو بەشەی لە بڕگەی %1ی «data» لە %2 دەست پێدەکات زیاتر لە %3 بڕگەی تێدایە.</translation>
    </message>
    <message>
        <source>Import Too Many Questions.</source>
        <translation>تاقیکردنەوەی بڕگەی %1ی «data» لە %2 %3 پرسیاری هەیە؛ تاقیکردنەوەیەک زۆرترین %4 پرسیار هەڵدەگرێت.</translation>
    </message>
    <message>
        <source>Import Captions.</source>
        <translation>«subs» ی بڕگەی %1 ی «data» لە %2 دەبێت ئۆبجێکت بن بە «lang» و ناوی سادەی فایلێکی ‎.srt، ‎.vtt، ‎.ass یان ‎.ssa.</translation>
    </message>
</context>
<context>
    <name>CourseMaker</name>
    <message>
        <source>Make Unreadable.</source>
        <translation>فایلەکە ناخوێندرێتەوە</translation>
    </message>
    <message>
        <source>Make Folder.</source>
        <translation>بوخچەی %1 دروست ناکرێت.</translation>
    </message>
    <message>
        <source>Make Copy.</source>
        <translation>فایلەکە کۆپی ناکرێت</translation>
    </message>
    <message>
        <source>Make Changed.</source>
        <translation>فایلەکە لە کاتی هاوردەکردندا گۆڕا (لەوانەیە هێشتا بنووسرێت)</translation>
    </message>
    <message>
        <source>Make Cancelled.</source>
        <translation>هاوردەکردن هەڵوەشایەوە.</translation>
    </message>
    <message>
        <source>Make Nothing.</source>
        <translation>هیچ شتێک لە %1 هاوردە نەکرا.</translation>
    </message>
    <message>
        <source>Make Gone.</source>
        <translation>%1 چیتر لە بوخچەکەدا نییە؛ ئەم کۆپییە هێشتا لێدەدرێت.</translation>
    </message>
    <message>
        <source>Make Gone Section.</source>
        <translation>چیتر لە بوخچەکەدا نییە</translation>
    </message>
    <message>
        <source>Make Write.</source>
        <translation>خولەکە لە %1 نەنووسرا.</translation>
    </message>
</context>
<context>
    <name>CourseOpening</name>
    <message>
        <source>Course Missing.</source>
        <translation>ئەم کۆرسە چیتر لە کتێبخانەدا نییە.</translation>
    </message>
    <message>
        <source>Course Folder.</source>
        <translation>ئەم کۆرسە فۆڵدەری هەڵگرتنی نییە؛ لە لیستی کۆرسەکاندا بە «گۆڕینی شوێنی هەڵگرتن» یەکێکی بۆ هەڵبژێرە.</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>Copy</source>
        <translation>کۆپی</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>داخستن</translation>
    </message>
    <message>
        <source>Nothing on this computer could open it:</source>
        <translation>هیچ بەرنامەیەک لەم کۆمپیوتەرەدا نەیتوانی بیکاتەوە:</translation>
    </message>
</context>
<context>
    <name>FolderScan</name>
    <message>
        <source>Scan Not Folder.</source>
        <translation>%1 بوخچە نییە.</translation>
    </message>
    <message>
        <source>Scan Unreadable.</source>
        <translation>بوخچەی %1 ناخوێندرێتەوە.</translation>
    </message>
    <message>
        <source>Scan Package.</source>
        <translation>بوخچەی %1 پاکێجی خولێکە (course.json)، نەک بوخچەیەکی ڤیدیۆ.</translation>
    </message>
    <message>
        <source>Scan Too Many.</source>
        <translation>بوخچەی %1 زیاتر لە %2 فایلی تێدایە؛ بوخچەیەکی بچووکتر هاوردە بکە.</translation>
    </message>
    <message>
        <source>Scan Too Deep.</source>
        <translation>بوخچەی %1 بوخچەی زیاتر لە %2 ئاستی تێدایە؛ بوخچەیەک بە ئاستی کەمتر هاوردە بکە.</translation>
    </message>
    <message>
        <source>Scan Empty.</source>
        <translation>فایلەکە بەتاڵە</translation>
    </message>
    <message>
        <source>Scan Growing.</source>
        <translation>فایلەکە هێشتا دەنووسرێت؛ کاتێک تەواو بوو بوخچەکە دووبارە هاوردە بکەوە</translation>
    </message>
    <message>
        <source>Scan Files.</source>
        <translation>فایلەکان</translation>
    </message>
    <message>
        <source>Scan No Media.</source>
        <translation>بوخچەی %1 هیچ فایلێکی ڤیدیۆ یان دەنگی لێدراوی تێدا نییە.</translation>
    </message>
</context>
<context>
    <name>ImportPlan</name>
    <message>
        <source>Plan Video.</source>
        <translation>یەک ڤیدیۆ</translation>
    </message>
    <message>
        <source>Plan Videos.</source>
        <translation>%1 ڤیدیۆ</translation>
    </message>
    <message>
        <source>Plan Audio.</source>
        <translation>یەک فایلی دەنگی</translation>
    </message>
    <message>
        <source>Plan Audios.</source>
        <translation>%1 فایلی دەنگی</translation>
    </message>
    <message>
        <source>Plan Section.</source>
        <translation>یەک بەش</translation>
    </message>
    <message>
        <source>Plan Sections.</source>
        <translation>%1 بەش</translation>
    </message>
    <message>
        <source>Plan Ready.</source>
        <translation>یەکێک پێویستی بە گۆڕین نییە</translation>
    </message>
    <message>
        <source>Plan Readies.</source>
        <translation>%1 پێویستیان بە گۆڕین نییە</translation>
    </message>
    <message>
        <source>Plan Both.</source>
        <translation>%1 و %2</translation>
    </message>
    <message>
        <source>Plan Summary.</source>
        <translation>%1 لە %2، %3؛ %4</translation>
    </message>
</context>
<context>
    <name>MCaptions</name>
    <message>
        <source>No captions</source>
        <translation>ژێرنووس نییە</translation>
    </message>
    <message>
        <source>Captions off</source>
        <translation>ژێرنووس کوژاوەتەوە</translation>
    </message>
    <message>
        <source>Captions on</source>
        <translation>ژێرنووس داگیرساوە</translation>
    </message>
    <message>
        <source>Captions: %1</source>
        <translation>ژێرنووس: %1</translation>
    </message>
    <message>
        <source>Caption offset: %1 s</source>
        <translation>لادانی ژێرنووس: %1 چرکە</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>Retry</source>
        <translation>دووبارە هەوڵبدەرەوە</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>دووبارە دایبگرەوە</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>بڕۆ بۆ تاقیکردنەوە</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>داگرتنی وەشانی نوێ</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>ڕێنمایی هەڵە</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>وەشانێکی نوێی بەرنامەکە بەردەستە.</translation>
    </message>
    <message>
        <source>App Aduio %1.</source>
        <translation>هەڵەی %1 لە لێدانی دەنگدا.</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>هێشتا لە تاقیکردنەوەی پێشمەرجی ئەم بەشە دەرنەچوویت.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>لە کاتی کردنەوەی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>لە کاتی خوێندنەوەی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>لە کاتی نووسینی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>لانیکەم %2 مێگابایت شوێن لە وەگەڕخەری %1 بەتاڵ بکەرەوە.</translation>
    </message>
    <message>
        <source>File Missing.</source>
        <translation>فایلی ئەم وانەیە لە کۆپییە هاوردەکراوەکەی کۆرسەکەدا نییە. بۆ گەڕاندنەوەی، فۆڵدەرەکە دووبارە هاوردە بکەرەوە.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>ئەم وەشانەی بەرنامەکە چیتر پشتگیری ناکرێت؛ تکایە وەشانە نوێیەکە دابگرە و دایبمەزرێنە.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>ئەم فایلە بار نەکراوە یان بڵاوکەرەوە لە سێرڤەرەکە سڕیویەتییەوە.</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>هەڵەیەکی نەناسراو %1-%2 ڕوویدا.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>لە کاتی لێدانی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>Start Exam</source>
        <translation>دەستپێکردنی تاقیکردنەوە</translation>
    </message>
    <message>
        <source>End Exam</source>
        <translation>کۆتایی تاقیکردنەوە</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>داخستن</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>تاقیکردنەوەکە هێشتا تەواو نەبووە.</translation>
    </message>
    <message>
        <source>Wait Minutes %1</source>
        <translation>%1 خولەک</translation>
    </message>
    <message>
        <source>Wait Hours %1</source>
        <translation>%1 کاتژمێر</translation>
    </message>
    <message>
        <source>Wait Days %1</source>
        <translation>%1 ڕۆژ</translation>
    </message>
    <message>
        <source>Exam Passed</source>
        <translation>تێپەڕێنراوە</translation>
    </message>
    <message>
        <source>Exam Prerequisite</source>
        <translation>پێویستە بۆ بابەتەکانی دواتر</translation>
    </message>
    <message>
        <source>Exam Mark %1</source>
        <translation>کەمترین ڕێژەی دروست: %1%</translation>
    </message>
    <message>
        <source>Exam Time %1</source>
        <translation>ماوەی تاقیکردنەوە: %1 خولەک</translation>
    </message>
    <message>
        <source>Exam Wait %1</source>
        <translation>دووبارەکردنەوە دوای: %1</translation>
    </message>
    <message>
        <source>Exam Network.</source>
        <translation>پەیوەندی بە ڕاژەکارەوە نەکرا.</translation>
    </message>
    <message>
        <source>Exam Time Over.</source>
        <translation>کاتی تاقیکردنەوەکە تەواو بوو.</translation>
    </message>
    <message>
        <source>Exam Pass %1 %2.</source>
        <translation>وەڵامی دروست بۆ %1 لە %2 پرسیار، کەمترین نمرە بەدەست هات.</translation>
    </message>
    <message>
        <source>Exam Fail %1 %2.</source>
        <translation>وەڵامی دروست بۆ %1 لە %2 پرسیار، کەمترین نمرە بەدەست نەهات.</translation>
    </message>
    <message>
        <source>Exam Retake %1</source>
        <translation>دووبارە تاقیکردنەوە دوای: %1</translation>
    </message>
    <message>
        <source>Time left</source>
        <translation>کاتی ماوە</translation>
    </message>
    <message>
        <source>%1 min %2 s left</source>
        <translation>%1 خولەک و %2 چرکە ماوە</translation>
    </message>
</context>
<context>
    <name>MKeys</name>
    <message>
        <source>Keyboard and Mouse</source>
        <translation>تەختەکلیل و ماوس</translation>
    </message>
    <message>
        <source>Press any key or click to close</source>
        <translation>بۆ داخستن، کلیلێک دابگرە یان کرتە بکە</translation>
    </message>
    <message>
        <source>Space, Play key</source>
        <translation>بۆشایی، کلیلی لێدان</translation>
    </message>
    <message>
        <source>Double click on the picture</source>
        <translation>دوو کرتە لەسەر وێنە</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>لێدان یان ڕاگرتن</translation>
    </message>
    <message>
        <source>Left arrow, mouse Back button</source>
        <translation>تیری چەپ، دوگمەی گەڕانەوەی ماوس</translation>
    </message>
    <message>
        <source>Back 10 seconds</source>
        <translation>١٠ چرکە بۆ دواوە</translation>
    </message>
    <message>
        <source>Right arrow, mouse Forward button</source>
        <translation>تیری ڕاست، دوگمەی پێشەوەی ماوس</translation>
    </message>
    <message>
        <source>Forward 10 seconds</source>
        <translation>١٠ چرکە بۆ پێشەوە</translation>
    </message>
    <message>
        <source>Up arrow, wheel up</source>
        <translation>تیری سەرەوە، سووڕاندنی چەرخ بۆ سەرەوە</translation>
    </message>
    <message>
        <source>Down arrow, wheel down</source>
        <translation>تیری خوارەوە، سووڕاندنی چەرخ بۆ خوارەوە</translation>
    </message>
    <message>
        <source>Louder</source>
        <translation>دەنگی بەرزتر</translation>
    </message>
    <message>
        <source>Quieter</source>
        <translation>دەنگی نزمتر</translation>
    </message>
    <message>
        <source>]</source>
        <translation>]</translation>
    </message>
    <message>
        <source>[</source>
        <translation>[</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>خێراتر</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>هێواشتر</translation>
    </message>
    <message>
        <source>Enter, middle click</source>
        <translation>Enter، کرتەی ناوەڕاست</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>پڕشاشە یان گەڕانەوە لێی</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>دەرچوون لە پڕشاشە</translation>
    </message>
    <message>
        <source>Drag the picture</source>
        <translation>ڕاکێشانی وێنە</translation>
    </message>
    <message>
        <source>Move the window</source>
        <translation>جوڵاندنی پەنجەرە</translation>
    </message>
    <message>
        <source>F1, ?</source>
        <translation>F1، ؟</translation>
    </message>
    <message>
        <source>This sheet</source>
        <translation>ئەم ڕێنماییە</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Next picture (pauses)</source>
        <translation>وێنەی دواتر (ڕادەگرێت)</translation>
    </message>
    <message>
        <source>,</source>
        <translation>,</translation>
    </message>
    <message>
        <source>Previous picture (pauses)</source>
        <translation>وێنەی پێشوو (ڕادەگرێت)</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>A-B repeat: start, end, off</source>
        <translation>دووبارەکردنەوەی A-B: سەرەتا، کۆتایی، کوژاندنەوە</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Save the picture to Pictures</source>
        <translation>پاشەکەوتکردنی وێنەکە لە بوخچەی وێنەکان</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Next caption language, or captions off</source>
        <translation>زمانی دواتری ژێرنووس، یان کوژاندنەوەی ژێرنووس</translation>
    </message>
    <message>
        <source>Z, X</source>
        <translation>Z، X</translation>
    </message>
    <message>
        <source>Captions 0.1 s earlier, later</source>
        <translation>ژێرنووس ٠٫١ چرکە زووتر، درەنگتر</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Bookmark this moment</source>
        <translation>نیشانەکردنی ئەم ساتە</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Write a note at this moment</source>
        <translation>نووسینی تێبینی لەم ساتەدا</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>ڕێنمایی تۆڕ</translation>
    </message>
</context>
<context>
    <name>MNext</name>
    <message>
        <source>Next lesson</source>
        <translation>وانەی داهاتوو</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Starts in %1 s</source>
        <translation>دەست پێ دەکات لە %1 چرکەدا</translation>
    </message>
</context>
<context>
    <name>MNote</name>
    <message>
        <source>Ctrl+Enter saves, Enter starts a new line, Esc cancels</source>
        <translation>Ctrl+Enter پاشەکەوت دەکات، Enter دێڕێکی نوێ دەست پێ دەکات، Esc هەڵیدەوەشێنێتەوە</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>پاشەکەوت</translation>
    </message>
    <message>
        <source>Note at %1</source>
        <translation>تێبینی لە %1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>direction</source>
        <translation>rtl</translation>
    </message>
    <message>
        <source> Language</source>
        <translation> - هەڵبژاردنی زمان</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>هەڵبژاردن</translation>
    </message>
    <message>
        <source>Close APP</source>
        <translation>داخستنی بەرنامە</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>بنکەدراوەی کتێبخانە نەکرایەوە. دڵنیابە کە دەتوانرێت لە فۆڵدەری زانیارییەکاندا بنووسرێت و پاشان بەرنامەکە دووبارە بکەرەوە.</translation>
    </message>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>هەڵەی %1 لە کاتی داگرتن لە %2</translation>
    </message>
    <message>
        <source>DbWrite.</source>
        <translation>ناتوانرێت لە بنکەدراوەی کتێبخانەدا بنووسرێت (%2). لەوانەیە فۆڵدەری زانیارییەکان %1 تەنها بۆ خوێندنەوە بێت یان دیسکەکەی پڕ بێت. شوێن چۆڵ بکە یان فۆڵدەرەکە بکە بە نووسراو، پاشان بەرنامەکە دووبارە بکەرەوە؛ هیچ شتێک لە کتێبخانەکەتدا نەگۆڕاوە.</translation>
    </message>
    <message>
        <source>DbDamaged.</source>
        <translation>بنکەدراوەی کتێبخانە %2 تێکچووە و ناخوێندرێتەوە (%1). بەرنامەکە دابخە بۆ ئەوەی لە پاشەکەوتێکەوە بیگەڕێنیتەوە، یان کتێبخانەیەکی نوێ دەست پێبکە: ئەو کاتە فایلە تێکچووەکە لە تەنیشتیدا بە &quot;.damaged&quot; لە ناوەکەیدا دەهێڵدرێتەوە و دەبێت خولەکانت دووبارە زیاد بکەیتەوە.</translation>
    </message>
    <message>
        <source>New Library</source>
        <translation>دەستپێکردنی کتێبخانەیەکی نوێ</translation>
    </message>
    <message>
        <source>DbNewer.</source>
        <translation>بنکەدراوەی کتێبخانە %1 لە وەشانێکی بەرنامەکەوە هاتووە کە لەم وەشانە (%2) نوێترە. بۆ بەردەوامبوون لەگەڵ کتێبخانەکەت وەشانە نوێیەکە دابمەزرێنە؛ ئەم وەشانە نەیکردووەتەوە و هیچ شتێکی تێدا نەگۆڕاوە.</translation>
    </message>
    <message>
        <source>DbUpgrade.</source>
        <translation>بنکەدراوەی کتێبخانە %1 بۆ ئەم وەشانەی بەرنامەکە نوێ نەکرایەوە (%2). فایلەکە وەک خۆی ماوەتەوە و هیچ شتێک لە کتێبخانەکەتدا نەگۆڕاوە. بەرنامەکە دووبارە بکەرەوە؛ ئەگەر ئەم پەیامە دیسان دەرکەوت، فایلەکە لە پاشەکەوتێکەوە بگەڕێنەوە یان بگەڕێوە بۆ ئەو وەشانەی پێشتر بەکارت دەهێنا.</translation>
    </message>
    <message>
        <source>DbLocked.</source>
        <translation>کتێبخانەکە لەلایەن بەرنامەیەکی ترەوە بەکاردێت (%2): ئامرازێکی پاشەکەوت یان هاوکاتکردن، گەڕۆکێکی بنکەدراوە یان کۆپییەکی تری ئەم لێدەرە ئێستا %1 ی گرتووە. ئەو بەرنامەیە دابخە یان چاوەڕێ بکە تا تەواو دەبێت، پاشان «دووبارە هەوڵبدەرەوە» دابگرە؛ هیچ شتێک لە کتێبخانەکەتدا نەگۆڕاوە.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>دووبارە هەوڵبدەرەوە</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>لیستی کۆرسەکان</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>زیادکردنی کۆرس</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>داگرتنە خشتەکراوەکان</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>ڕێکخستنەکان</translation>
    </message>
    <message>
        <source>Choose Course Folder</source>
        <translation>فۆڵدەری کۆرسێک هەڵبژێرە</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>باشە</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>لیستی داگرتن</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>سڕینەوەی هەڵەکان</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>وەستان/داگرتن</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>ڕێنمایی داگرتن</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style=&quot;margin-bottom: 2px&quot;&gt;&lt;b&gt;هیچ فایلێک نەخراوەتە لیستی داگرتنەوە.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;بۆ زیادکردنی فایلێک بۆ لیستی داگرتن، کلیکی ڕاستی لەسەر بکە و «زیادکردن بۆ لیستی داگرتن» هەڵبژێرە.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style=&quot;margin-bottom: 2px&quot;&gt;&lt;b&gt;داگرتنی خشتەکراو ناچالاکە.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;بۆ چالاککردنی داگرتنی خشتەکراو، کاتی دەستپێک و کۆتایی داگرتن لە ڕێکخستنەکانی بەرنامەدا دیاری بکە.&lt;/div&gt;</translation>
    </message>
</context>
<context>
    <name>SImport</name>
    <message>
        <source>Import Folder</source>
        <translation>هێنانی بوخچە</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>پاشگەزبوونەوە</translation>
    </message>
    <message>
        <source>Import Cancelling.</source>
        <translation>هێنانەکە هەڵدەوەشێتەوە…</translation>
    </message>
    <message>
        <source>Import Looking.</source>
        <translation>پشکنینی بوخچەکە…</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>باشە</translation>
    </message>
    <message>
        <source>Import as a course</source>
        <translation>هێنان وەک خول</translation>
    </message>
    <message>
        <source>Import Question.</source>
        <translation>ئەم بوخچەیە وەک خولێک بهێنرێت؟</translation>
    </message>
    <message>
        <source>Import Starting.</source>
        <translation>دەستپێکردنی هێنان…</translation>
    </message>
    <message>
        <source>Import File.</source>
        <translation>فایلی %1 لە %2: %3</translation>
    </message>
    <message>
        <source>Import Overall.</source>
        <translation>%1 تەواو بوو، %2 ماوە</translation>
    </message>
    <message>
        <source>Import Left Out.</source>
        <translation>خولەکە هێنرا. ئەم فایلانە وەلانران (%1):</translation>
    </message>
    <message>
        <source>Import More.</source>
        <translation>و %1 فایلی تر</translation>
    </message>
</context>
<context>
    <name>SNotes</name>
    <message>
        <source>This Lesson</source>
        <translation>ئەم وانەیە</translation>
    </message>
    <message>
        <source>Whole Course</source>
        <translation>هەموو خولەکە</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>تێبینییەکان</translation>
    </message>
    <message>
        <source>Export Notes as Markdown</source>
        <translation>هەناردەکردنی تێبینییەکان وەک Markdown</translation>
    </message>
    <message>
        <source>No notes for this lesson yet. Press B for a bookmark, N for a note.</source>
        <translation>هێشتا هیچ تێبینییەک بۆ ئەم وانەیە نییە. B بۆ نیشانە و N بۆ تێبینی دابگرە.</translation>
    </message>
    <message>
        <source>No notes in this course yet. Press B for a bookmark, N for a note.</source>
        <translation>هێشتا هیچ تێبینییەک لەم خولەدا نییە. B بۆ نیشانە و N بۆ تێبینی دابگرە.</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>دەستکاری</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>سڕینەوە</translation>
    </message>
    <message>
        <source>Bookmark</source>
        <translation>نیشانە</translation>
    </message>
    <message>
        <source>Other Lessons</source>
        <translation>وانەکانی تر</translation>
    </message>
    <message>
        <source>Export Notes</source>
        <translation>هەناردەکردنی تێبینییەکان</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>Markdown (*.md)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>باشە</translation>
    </message>
    <message>
        <source>The file %1 could not be written.</source>
        <translation>فایلی %1 نەنووسرا.</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>ڕێکخستنەکان</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>ڕێنمایی ڕێکخستنەکان</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>ڕێکخستنە گشتییەکان</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زمان</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>درێژەدان بە لێدان لە شوێنی پێشوو</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>وەستان و درێژەدان لە کاتی گۆڕینی پەنجەرە</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>داگرتنی شەوانە</translation>
    </message>
    <message>
        <source>From</source>
        <translation>لە کاتژمێر</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>تا کاتژمێر</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>بەرنامەکە دەبێت لەم ماوەیەدا کراوە بێت.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>ڕێکخستنەکانی تۆڕ</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>داگرتنی وەشانی سووکی فایلەکان</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>بافەر</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>ڕێکخستنەکانی ڤیدیۆ</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>پیشاندانی ڤیدیۆ بە کارتی گرافیک</translation>
    </message>
    <message>
        <source>High</source>
        <translation>بەرز</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>مامناوەند</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>نزم</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>کوالیتی</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>ڕێکخستنەکانی دەنگ</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>دەرچوو</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>جۆری نموونە</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>ڕێژەی نموونە</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>دەنگی مۆنۆ</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>بەهێزکردنی دەنگ</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>ڕێکخستنەوەی بنکەدراوەی بەرنامە</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>دواتر</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>دووبارە کردنەوە</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>زمانە نوێیەکە لە کردنەوەی داهاتووی بەرنامەکەدا بەکاردێت. دەتەوێت ئێستا بەرنامەکە دووبارە بکرێتەوە؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>پاشگەزبوونەوە</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>ڕێکخستنەوەی بەرنامە هەموو کۆرسە تۆمارکراوەکان دەسڕێتەوە، بەڵام فایلەکان ناسڕێتەوە. دڵنیایت کە دەتەوێت بەرنامەکە ڕێکبخەیتەوە؟</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>کوژاوە</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>خۆکار</translation>
    </message>
    <message>
        <source>Default Output Device</source>
        <translation>ئامێری دەرچوونی بنەڕەت</translation>
    </message>
    <message>
        <source>No GPU driver found: the picture is drawn in software</source>
        <translation>هیچ درایڤەرێکی کارتی گرافیک نەدۆزرایەوە: وێنە بە نەرمەکاڵا دەکێشرێت</translation>
    </message>
    <message>
        <source>Play the next lesson when one ends</source>
        <translation>لێدانی وانەی داهاتوو کاتێک وانەیەک تەواو دەبێت</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Opens once the exam &quot;%1&quot; is passed</source>
        <translation>دوای دەرچوون لە تاقیکردنەوەی «%1» دەکرێتەوە</translation>
    </message>
    <message>
        <source>You passed this exam</source>
        <translation>لەم تاقیکردنەوەیەدا دەرچوویت</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>داخراو</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>دەرچوو</translation>
    </message>
    <message>
        <source>Video lesson</source>
        <translation>وانەی ڤیدیۆیی</translation>
    </message>
    <message>
        <source>Audio lesson</source>
        <translation>وانەی دەنگی</translation>
    </message>
    <message>
        <source>Text page</source>
        <translation>پەڕەی دەق</translation>
    </message>
    <message>
        <source>Files page</source>
        <translation>پەڕەی فایلەکان</translation>
    </message>
    <message>
        <source>Exam</source>
        <translation>تاقیکردنەوە</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>بڕگە</translation>
    </message>
    <message>
        <source>Watched</source>
        <translation>سەیرکراوە</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Support Page</source>
        <translation>پەڕەی پشتگیری پاکێج</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>پەڕەی داگرتن</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>پیشاندانی شوێنی هەڵگرتن</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>گۆڕینی شوێنی هەڵگرتن</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>سڕینەوەی فایلەکان</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>سڕینەوەی کۆرس</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>شوێنێکی نوێ هەڵبژێرە</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>پاشگەزبوونەوە</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>دڵنیایت کە دەتەوێت فایلی وانەکان و وێنەکانی %1 بسڕیتەوە؟ فایلەکانی تری ناو فۆڵدەری هەڵگرتنەکەی دەمێننەوە.</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>سڕینەوەی کۆرس فایلەکانی ناسڕێتەوە. دڵنیایت کە دەتەوێت %1 بسڕیتەوە؟</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>بەردەوامبوون</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
    <message>
        <source>Reset APP</source>
        <translation>ڕێکخستنەوەی بەرنامە</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>لە کاتی دەستگەیشتن بە بنکەدراوەدا هەڵەی %1 ڕوویدا. دوای ڕێکخستنەوە دەبێت کۆرسەکان دووبارە بخرێنەوە کتێبخانەکە.</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>لابردن لە لیستی داگرتن</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>شوێنی پێویست لەسەر دیسک نەبوو بۆ پاشەکەوتکردنی فایلەکە.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>لە کاتی کردنەوەی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>لە کاتی نووسینی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>File Course.</source>
        <translation>کۆرسی ئەم فایلە چیتر لە کتێبخانەدا نییە.</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Play/Pause</source>
        <translation>لێدان/وەستان</translation>
    </message>
    <message>
        <source>Open Sidebar</source>
        <translation>کردنەوەی پانێڵی لاتەنیشت</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>شوێنی لێدان</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 لە %2</translation>
    </message>
    <message>
        <source>Lesson started: %1</source>
        <translation>وانە دەستی پێکرد: %1</translation>
    </message>
    <message>
        <source>Add Bookmark (B)</source>
        <translation>زیادکردنی نیشانە (B)</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>بێدەنگکردن/دەنگدارکردن</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>بەرزیی دەنگ</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>هەمیشە لە سەرەوە</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>بچووککردنەوە</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>گەورەکردن</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>قەبارەی ئاسایی</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>پڕ بە شاشە</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>داخستن</translation>
    </message>
</context>
<context>
    <name>WIdle</name>
    <message>
        <source>Version </source>
        <translation>وەشانی </translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>پیشاندان/شاردنەوەی پانێڵی لاتەنیشت</translation>
    </message>
    <message>
        <source>No sound device: playing without sound</source>
        <translation>ئامێری دەنگ نییە: لێدان بێ دەنگ</translation>
    </message>
    <message>
        <source>A-B repeat off</source>
        <translation>دووبارەکردنەوەی A-B کوژایەوە</translation>
    </message>
    <message>
        <source>A-B repeat from %1: press L again at its end</source>
        <translation>دووبارەکردنەوەی A-B لە %1: لە کۆتاییەکەیدا دووبارە L دابگرە</translation>
    </message>
    <message>
        <source>A-B repeat: %1 to %2</source>
        <translation>دووبارەکردنەوەی A-B: لە %1 تا %2</translation>
    </message>
    <message>
        <source>The picture could not be saved</source>
        <translation>وێنەکە پاشەکەوت نەکرا</translation>
    </message>
    <message>
        <source>Picture saved to %1</source>
        <translation>وێنەکە لە %1 پاشەکەوت کرا</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>زیادکردن بۆ لیستی داگرتن</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>سڕینەوەی فایل</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>پاشگەزبوونەوە</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>دڵنیایت کە دەتەوێت فایلەکانی %1 بسڕیتەوە؟</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>گەڕانەوە بۆ کۆرسەکان</translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Understand</source>
        <translation>تێگەیشتم</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>زیادکردنی خێرایی لێدان بە هەمان ڕێژە باری پرۆسێسکردن زیاد دەکات و لە ئامێرێکدا کە پرۆسێسەرەکەی لاواز بێت دەکرێت لێدانەکە بپچڕێنێت.</translation>
    </message>
    <message>
        <source>Playback rate</source>
        <translation>خێرایی لێدان</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Search</source>
        <translation>گەڕان</translation>
    </message>
    <message>
        <source>Close Search</source>
        <translation>داخستنی گەڕان</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>Section, open</source>
        <translation>بەش، کراوە</translation>
    </message>
    <message>
        <source>Section, closed</source>
        <translation>بەش، داخراو</translation>
    </message>
</context>
<context>
    <name>WShare</name>
    <message>
        <source>%1 %</source>
        <translation>%1٪</translation>
    </message>
</context>
<context>
    <name>WSide</name>
    <message>
        <source>Empty Library.</source>
        <translation>هێشتا هیچ کۆرسێک لە کتێبخانەکەتدا نییە. هەر کۆرسێک فۆڵدەرێکە کە فایلی course.json ی تێدایە؛ بۆ دەستپێکردن یەکێک زیاد بکە.</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>زیادکردنی کۆرس</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Refresh Unreadable.</source>
        <translation>وەڵامی خزمەتگوزاریی کۆرسەکان نەخوێندرایەوە؛ کۆرسەکە وەک ئەوەی پاشەکەوت کرابوو کرایەوە.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>باشە</translation>
    </message>
    <message>
        <source>Import Busy.</source>
        <translation>بوخچەیەک لە هێناندایە. پێش هێنانی بوخچەیەکی تر، چاوەڕێ بکە تا تەواو دەبێت یان هەڵیبوەشێنەوە.</translation>
    </message>
    <message>
        <source>Captions Unreadable.</source>
        <translation>ئەو ژێرنووسانەی نەخوێندرانەوە: %1</translation>
    </message>
</context>
</TS>
