<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>CourseImport</name>
    <message>
        <source>Import Folder.</source>
        <translation>%1 ليس مجلدًا.</translation>
    </message>
    <message>
        <source>Import Missing.</source>
        <translation>لا يحتوي المجلد %1 على ملف course.json، لذا فهو ليس حزمة دورة.</translation>
    </message>
    <message>
        <source>Import Unreadable.</source>
        <translation>تعذّرت قراءة الملف %1.</translation>
    </message>
    <message>
        <source>Import Too Large.</source>
        <translation>حجم الملف %1 أكبر من %2 ميغابايت، وهو كبير جدًا على وصف دورة.</translation>
    </message>
    <message>
        <source>Import JSON.</source>
        <translation>الملف %1 ليس JSON صالحًا: %2 عند المحرف %3.</translation>
    </message>
    <message>
        <source>Import Object.</source>
        <translation>يجب أن يحتوي الملف %1 على كائن JSON واحد.</translation>
    </message>
    <message>
        <source>Import Id.</source>
        <translation>يجب أن تكون قيمة المفتاح «%1» في %2 نصًا من 24 رقمًا ست عشريًا.</translation>
    </message>
    <message>
        <source>Import Info.</source>
        <translation>يجب أن يكون المفتاح «info» في %1 كائنًا يحتوي على النص «name».</translation>
    </message>
    <message>
        <source>Import Info Key.</source>
        <translation>يجب أن تكون قيمة المفتاح «%1» في «info» ضمن %2 نصًا.</translation>
    </message>
    <message>
        <source>Import Picture.</source>
        <translation>يجب أن تكون صورة الدورة «%1» في %2 اسم ملف بسيطًا داخل مجلد data.</translation>
    </message>
    <message>
        <source>Import Data.</source>
        <translation>يجب أن يكون المفتاح «data» في %1 مصفوفة من الكائنات.</translation>
    </message>
    <message>
        <source>Import Item.</source>
        <translation>يحتاج العنصر %1 من «data» في %2 إلى «_id» من 24 رقمًا ست عشريًا.</translation>
    </message>
    <message>
        <source>Import Sync.</source>
        <translation>يجب أن تكون قيمة المفتاح «sync» في %1 رقمًا.</translation>
    </message>
    <message>
        <source>Import Database.</source>
        <translation>تعذّر حفظ الدورة في المكتبة: %1</translation>
    </message>
    <message>
        <source>Import Too Many Entries.</source>
        <translation>يحتوي %1 على %2 عنصرًا في «data»؛ تتسع الدورة لـ %3 عنصر على الأكثر.</translation>
    </message>
    <message>
        <source>Import Too Many Items.</source>
        <translation>القسم الذي يبدأ عند العنصر %1 من «data» في %2 يضم أكثر من %3 عنصر.</translation>
    </message>
    <message>
        <source>Import Too Many Questions.</source>
        <translation>يحتوي الاختبار في العنصر %1 من «data» في %2 على %3 سؤالًا؛ يتسع الاختبار لـ %4 سؤال على الأكثر.</translation>
    </message>
    <message>
        <source>Import Captions.</source>
        <translation>يجب أن تكون «subs» في العنصر %1 من «data» في %2 كائنات فيها «lang» واسم بسيط لملف ‎.srt أو ‎.vtt أو ‎.ass أو ‎.ssa.</translation>
    </message>
</context>
<context>
    <name>CourseMaker</name>
    <message>
        <source>Make Unreadable.</source>
        <translation>تعذرت قراءة الملف</translation>
    </message>
    <message>
        <source>Make Folder.</source>
        <translation>تعذر إنشاء المجلد %1.</translation>
    </message>
    <message>
        <source>Make Copy.</source>
        <translation>تعذر نسخ الملف</translation>
    </message>
    <message>
        <source>Make Changed.</source>
        <translation>تغير الملف أثناء الاستيراد (ربما ما زالت كتابته جارية)</translation>
    </message>
    <message>
        <source>Make Cancelled.</source>
        <translation>أُلغي الاستيراد.</translation>
    </message>
    <message>
        <source>Make Nothing.</source>
        <translation>تعذر استيراد أي شيء من %1.</translation>
    </message>
    <message>
        <source>Make Gone.</source>
        <translation>%1 لم يعد في المجلد؛ ما زالت هذه النسخة تعمل.</translation>
    </message>
    <message>
        <source>Make Gone Section.</source>
        <translation>لم يعد في المجلد</translation>
    </message>
    <message>
        <source>Make Write.</source>
        <translation>تعذرت كتابة الدورة في %1.</translation>
    </message>
</context>
<context>
    <name>CourseOpening</name>
    <message>
        <source>Course Missing.</source>
        <translation>لم تعد هذه الدورة موجودة في المكتبة.</translation>
    </message>
    <message>
        <source>Course Folder.</source>
        <translation>ليس لهذه الدورة مجلد تخزين؛ اختر مجلدًا لها من قائمة الدورات عبر «تغيير موقع التخزين».</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Nothing on this computer could open it:</source>
        <translation>لم يتمكن أي برنامج على هذا الحاسوب من فتحه:</translation>
    </message>
</context>
<context>
    <name>FolderScan</name>
    <message>
        <source>Scan Not Folder.</source>
        <translation>%1 ليس مجلدًا.</translation>
    </message>
    <message>
        <source>Scan Unreadable.</source>
        <translation>تعذرت قراءة المجلد %1.</translation>
    </message>
    <message>
        <source>Scan Package.</source>
        <translation>المجلد %1 يحوي حزمة دورة (course.json) وليس مجلد فيديوهات.</translation>
    </message>
    <message>
        <source>Scan Too Many.</source>
        <translation>المجلد %1 يحوي أكثر من %2 ملف؛ استورد مجلدًا أصغر.</translation>
    </message>
    <message>
        <source>Scan Too Deep.</source>
        <translation>في المجلد %1 مجلدات بعمق يزيد على %2 مستويات؛ استورد مجلدًا بمستويات أقل.</translation>
    </message>
    <message>
        <source>Scan Empty.</source>
        <translation>الملف فارغ</translation>
    </message>
    <message>
        <source>Scan Growing.</source>
        <translation>ما زالت كتابة الملف جارية؛ استورد المجلد مرة أخرى عند اكتماله</translation>
    </message>
    <message>
        <source>Scan Files.</source>
        <translation>الملفات</translation>
    </message>
    <message>
        <source>Scan No Media.</source>
        <translation>لا يحوي المجلد %1 أي ملفات فيديو أو صوت يمكن تشغيلها.</translation>
    </message>
</context>
<context>
    <name>ImportPlan</name>
    <message>
        <source>Plan Video.</source>
        <translation>فيديو واحد</translation>
    </message>
    <message>
        <source>Plan Videos.</source>
        <translation>%1 فيديو</translation>
    </message>
    <message>
        <source>Plan Audio.</source>
        <translation>ملف صوتي واحد</translation>
    </message>
    <message>
        <source>Plan Audios.</source>
        <translation>%1 ملفات صوتية</translation>
    </message>
    <message>
        <source>Plan Section.</source>
        <translation>قسم واحد</translation>
    </message>
    <message>
        <source>Plan Sections.</source>
        <translation>%1 أقسام</translation>
    </message>
    <message>
        <source>Plan Ready.</source>
        <translation>واحد لا يحتاج إلى تحويل</translation>
    </message>
    <message>
        <source>Plan Readies.</source>
        <translation>%1 لا تحتاج إلى تحويل</translation>
    </message>
    <message>
        <source>Plan Both.</source>
        <translation>%1 و%2</translation>
    </message>
    <message>
        <source>Plan Summary.</source>
        <translation>%1 في %2، %3؛ %4</translation>
    </message>
</context>
<context>
    <name>MCaptions</name>
    <message>
        <source>No captions</source>
        <translation>لا توجد ترجمة نصية</translation>
    </message>
    <message>
        <source>Captions off</source>
        <translation>الترجمة النصية متوقفة</translation>
    </message>
    <message>
        <source>Captions on</source>
        <translation>الترجمة النصية مفعّلة</translation>
    </message>
    <message>
        <source>Captions: %1</source>
        <translation>الترجمة النصية: %1</translation>
    </message>
    <message>
        <source>Caption offset: %1 s</source>
        <translation>إزاحة الترجمة النصية: %1 ث</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>إعادة التنزيل</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>الانتقال إلى الاختبار</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>تنزيل الإصدار الجديد</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>المساعدة في الخطأ</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>يتوفر إصدار جديد من البرنامج.</translation>
    </message>
    <message>
        <source>App Aduio %1.</source>
        <translation>حدث الخطأ %1 أثناء تشغيل الصوت.</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>لم تجتز بعدُ الاختبار المطلوب لهذا القسم.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>حدث الخطأ %1 أثناء فتح الملف.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>حدث الخطأ %1 أثناء قراءة الملف.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>حدث الخطأ %1 أثناء كتابة الملف.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>حرّر مساحة لا تقل عن %2 ميغابايت على القرص %1.</translation>
    </message>
    <message>
        <source>File Missing.</source>
        <translation>ملف هذا الدرس غير موجود في النسخة المستوردة من الدورة. استورد المجلد مرة أخرى لاستعادته.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>لم يعد هذا الإصدار من البرنامج مدعومًا؛ يُرجى تنزيل الإصدار الجديد وتثبيته.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>لم يُرفع هذا الملف بعد، أو حذفه الناشر من الخادم.</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>حدث خطأ غير معروف %1-%2.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>حدث الخطأ %1 أثناء تشغيل الملف.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>End Exam</source>
        <translation>إنهاء الاختبار</translation>
    </message>
    <message>
        <source>Start Exam</source>
        <translation>بدء الاختبار</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>لم ينتهِ الاختبار بعد.</translation>
    </message>
    <message>
        <source>Wait Minutes %1</source>
        <translation>%1 دقيقة</translation>
    </message>
    <message>
        <source>Wait Hours %1</source>
        <translation>%1 ساعة</translation>
    </message>
    <message>
        <source>Wait Days %1</source>
        <translation>%1 يوم</translation>
    </message>
    <message>
        <source>Exam Passed</source>
        <translation>تم اجتيازه</translation>
    </message>
    <message>
        <source>Exam Prerequisite</source>
        <translation>شرط للمواد التالية</translation>
    </message>
    <message>
        <source>Exam Mark %1</source>
        <translation>الحد الأدنى للإجابات الصحيحة: %1%</translation>
    </message>
    <message>
        <source>Exam Time %1</source>
        <translation>مدة الاختبار: %1 دقيقة</translation>
    </message>
    <message>
        <source>Exam Wait %1</source>
        <translation>الإعادة بعد: %1</translation>
    </message>
    <message>
        <source>Exam Network.</source>
        <translation>تعذّر الاتصال بالخادم.</translation>
    </message>
    <message>
        <source>Exam Time Over.</source>
        <translation>انتهى وقت الاختبار.</translation>
    </message>
    <message>
        <source>Exam Pass %1 %2.</source>
        <translation>إجابة صحيحة عن %1 من %2 سؤال، تم بلوغ الحد الأدنى للنجاح.</translation>
    </message>
    <message>
        <source>Exam Fail %1 %2.</source>
        <translation>إجابة صحيحة عن %1 من %2 سؤال، لم يتم بلوغ الحد الأدنى للنجاح.</translation>
    </message>
    <message>
        <source>Exam Retake %1</source>
        <translation>يمكنك إعادة الاختبار بعد: %1</translation>
    </message>
    <message>
        <source>Time left</source>
        <translation>الوقت المتبقي</translation>
    </message>
    <message>
        <source>%1 min %2 s left</source>
        <translation>بقي %1 دقيقة و%2 ثانية</translation>
    </message>
</context>
<context>
    <name>MKeys</name>
    <message>
        <source>Space, Play key</source>
        <translation>المسافة، مفتاح التشغيل</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>تشغيل أو إيقاف مؤقت</translation>
    </message>
    <message>
        <source>Double click on the picture</source>
        <translation>نقر مزدوج على الصورة</translation>
    </message>
    <message>
        <source>Left arrow, mouse Back button</source>
        <translation>السهم الأيسر، زر الرجوع في الفأرة</translation>
    </message>
    <message>
        <source>Back 10 seconds</source>
        <translation>الرجوع ١٠ ثوانٍ</translation>
    </message>
    <message>
        <source>Right arrow, mouse Forward button</source>
        <translation>السهم الأيمن، زر التقدم في الفأرة</translation>
    </message>
    <message>
        <source>Forward 10 seconds</source>
        <translation>التقدم ١٠ ثوانٍ</translation>
    </message>
    <message>
        <source>Up arrow, wheel up</source>
        <translation>السهم العلوي، العجلة للأعلى</translation>
    </message>
    <message>
        <source>Louder</source>
        <translation>رفع الصوت</translation>
    </message>
    <message>
        <source>Down arrow, wheel down</source>
        <translation>السهم السفلي، العجلة للأسفل</translation>
    </message>
    <message>
        <source>Quieter</source>
        <translation>خفض الصوت</translation>
    </message>
    <message>
        <source>]</source>
        <translation>]</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>أسرع</translation>
    </message>
    <message>
        <source>[</source>
        <translation>[</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>أبطأ</translation>
    </message>
    <message>
        <source>Enter, middle click</source>
        <translation>Enter، النقر الأوسط</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>ملء الشاشة أو الخروج منه</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>الخروج من ملء الشاشة</translation>
    </message>
    <message>
        <source>Drag the picture</source>
        <translation>سحب الصورة</translation>
    </message>
    <message>
        <source>Move the window</source>
        <translation>تحريك النافذة</translation>
    </message>
    <message>
        <source>F1, ?</source>
        <translation>F1، ؟</translation>
    </message>
    <message>
        <source>This sheet</source>
        <translation>هذه القائمة</translation>
    </message>
    <message>
        <source>Keyboard and Mouse</source>
        <translation>لوحة المفاتيح والفأرة</translation>
    </message>
    <message>
        <source>Press any key or click to close</source>
        <translation>اضغط أي مفتاح أو انقر للإغلاق</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Next picture (pauses)</source>
        <translation>الصورة التالية (مع إيقاف مؤقت)</translation>
    </message>
    <message>
        <source>,</source>
        <translation>,</translation>
    </message>
    <message>
        <source>Previous picture (pauses)</source>
        <translation>الصورة السابقة (مع إيقاف مؤقت)</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>A-B repeat: start, end, off</source>
        <translation>تكرار A-B: البداية، النهاية، إيقاف</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Save the picture to Pictures</source>
        <translation>حفظ الصورة في مجلد الصور</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Next caption language, or captions off</source>
        <translation>لغة الترجمة النصية التالية، أو إيقافها</translation>
    </message>
    <message>
        <source>Z, X</source>
        <translation>Z، X</translation>
    </message>
    <message>
        <source>Captions 0.1 s earlier, later</source>
        <translation>الترجمة النصية أبكر أو أتأخر بـ 0.1 ث</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Bookmark this moment</source>
        <translation>إضافة علامة لهذه اللحظة</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Write a note at this moment</source>
        <translation>كتابة ملاحظة عند هذه اللحظة</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>المساعدة في الشبكة</translation>
    </message>
</context>
<context>
    <name>MNext</name>
    <message>
        <source>Next lesson</source>
        <translation>الدرس التالي</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Starts in %1 s</source>
        <translation>يبدأ خلال %1 ث</translation>
    </message>
</context>
<context>
    <name>MNote</name>
    <message>
        <source>Ctrl+Enter saves, Enter starts a new line, Esc cancels</source>
        <translation>Ctrl+Enter للحفظ، وEnter لسطر جديد، وEsc للإلغاء</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Note at %1</source>
        <translation>ملاحظة عند %1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source> Language</source>
        <translation> - اختيار اللغة</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختيار</translation>
    </message>
    <message>
        <source>Close APP</source>
        <translation>إغلاق البرنامج</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>تعذّر فتح قاعدة بيانات المكتبة. تأكد من إمكانية الكتابة في مجلد البيانات، ثم شغّل البرنامج من جديد.</translation>
    </message>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>الخطأ %1 أثناء التنزيل من %2</translation>
    </message>
    <message>
        <source>direction</source>
        <translation>rtl</translation>
    </message>
    <message>
        <source>DbWrite.</source>
        <translation>تتعذّر الكتابة في قاعدة بيانات المكتبة (%2). قد يكون مجلد البيانات %1 للقراءة فقط أو قرصه ممتلئًا. أفرغ بعض المساحة أو اجعل المجلد قابلًا للكتابة، ثم شغّل البرنامج من جديد؛ لم يتغيّر شيء في مكتبتك.</translation>
    </message>
    <message>
        <source>DbDamaged.</source>
        <translation>قاعدة بيانات المكتبة %2 تالفة ولا يمكن قراءتها (%1). أغلق البرنامج لاستعادتها من نسخة احتياطية، أو ابدأ مكتبة جديدة: عندها يُحتفظ بالملف التالف بجانبها وفي اسمه &quot;.damaged&quot;، وعليك إضافة دوراتك من جديد.</translation>
    </message>
    <message>
        <source>New Library</source>
        <translation>بدء مكتبة جديدة</translation>
    </message>
    <message>
        <source>DbNewer.</source>
        <translation>أنشأ قاعدةَ بيانات المكتبة %1 إصدارٌ من البرنامج أحدث من هذا الإصدار (%2). ثبّت الإصدار الأحدث لتتابع العمل بمكتبتك؛ لم يفتحها هذا الإصدار ولم يتغيّر فيها شيء.</translation>
    </message>
    <message>
        <source>DbUpgrade.</source>
        <translation>تعذّر تحديث قاعدة بيانات المكتبة %1 لهذا الإصدار من البرنامج (%2). تُرك الملف كما كان، ولم يتغيّر شيء في مكتبتك. شغّل البرنامج من جديد؛ وإن ظهرت هذه الرسالة مرة أخرى فاستعد الملف من نسخة احتياطية أو عُد إلى الإصدار الذي كنت تستخدمه من قبل.</translation>
    </message>
    <message>
        <source>DbLocked.</source>
        <translation>المكتبة قيد الاستخدام من قِبل برنامج آخر (%2): أداة نسخ احتياطي أو مزامنة، أو متصفح قواعد بيانات، أو نسخة أخرى من هذا المشغّل تمسك %1 الآن. أغلق ذلك البرنامج أو انتظر حتى ينتهي، ثم اضغط «إعادة المحاولة»؛ لم يتغيّر شيء في مكتبتك.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>قائمة الدورات</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>إضافة دورة</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>التنزيلات المجدولة</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Choose Course Folder</source>
        <translation>اختر مجلد دورة</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>قائمة التنزيل</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>مسح الأخطاء</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>إيقاف مؤقت/تنزيل</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>المساعدة في التنزيل</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style=&quot;margin-bottom: 2px&quot;&gt;&lt;b&gt;لم يُضَف أي ملف إلى قائمة التنزيل.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;لإضافة ملف إلى قائمة التنزيل، انقر عليه بزر الفأرة الأيمن واختر «إضافة إلى قائمة التنزيل».&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style=&quot;margin-bottom: 2px&quot;&gt;&lt;b&gt;التنزيل المجدول متوقف.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;لتفعيل التنزيل المجدول، حدّد وقت بدء التنزيل ووقت انتهائه في إعدادات البرنامج.&lt;/div&gt;</translation>
    </message>
</context>
<context>
    <name>SImport</name>
    <message>
        <source>Import Folder</source>
        <translation>استيراد مجلد</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Import Cancelling.</source>
        <translation>جارٍ إلغاء الاستيراد…</translation>
    </message>
    <message>
        <source>Import Looking.</source>
        <translation>جارٍ فحص المجلد…</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Import as a course</source>
        <translation>استيراد كدورة</translation>
    </message>
    <message>
        <source>Import Question.</source>
        <translation>هل تريد استيراد هذا المجلد كدورة؟</translation>
    </message>
    <message>
        <source>Import Starting.</source>
        <translation>جارٍ بدء الاستيراد…</translation>
    </message>
    <message>
        <source>Import File.</source>
        <translation>الملف %1 من %2: %3</translation>
    </message>
    <message>
        <source>Import Overall.</source>
        <translation>اكتمل %1، والمتبقي %2</translation>
    </message>
    <message>
        <source>Import Left Out.</source>
        <translation>تم استيراد الدورة. تُركت هذه الملفات (%1):</translation>
    </message>
    <message>
        <source>Import More.</source>
        <translation>و%1 ملفات أخرى</translation>
    </message>
</context>
<context>
    <name>SNotes</name>
    <message>
        <source>This Lesson</source>
        <translation>هذا الدرس</translation>
    </message>
    <message>
        <source>Whole Course</source>
        <translation>الدورة كلها</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>الملاحظات</translation>
    </message>
    <message>
        <source>Export Notes as Markdown</source>
        <translation>تصدير الملاحظات بصيغة Markdown</translation>
    </message>
    <message>
        <source>No notes for this lesson yet. Press B for a bookmark, N for a note.</source>
        <translation>لا ملاحظات لهذا الدرس بعد. اضغط B لإضافة علامة وN لكتابة ملاحظة.</translation>
    </message>
    <message>
        <source>No notes in this course yet. Press B for a bookmark, N for a note.</source>
        <translation>لا ملاحظات في هذه الدورة بعد. اضغط B لإضافة علامة وN لكتابة ملاحظة.</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Bookmark</source>
        <translation>علامة</translation>
    </message>
    <message>
        <source>Other Lessons</source>
        <translation>دروس أخرى</translation>
    </message>
    <message>
        <source>Export Notes</source>
        <translation>تصدير الملاحظات</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>Markdown (*.md)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>The file %1 could not be written.</source>
        <translation>تعذّرت كتابة الملف %1.</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>المساعدة في الإعدادات</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>الإعدادات العامة</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>متابعة التشغيل من حيث توقف عند بدء الفيديو</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>الإيقاف المؤقت والاستئناف عند التنقل بين النوافذ</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>التنزيل الليلي</translation>
    </message>
    <message>
        <source>From</source>
        <translation>من الساعة</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>حتى الساعة</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>يجب أن يبقى البرنامج مفتوحًا خلال هذه المدة.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>إعدادات الشبكة</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>تنزيل النسخة الخفيفة من الملفات</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>التخزين</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>إعدادات الفيديو</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>عرض الفيديو باستخدام بطاقة الرسوميات</translation>
    </message>
    <message>
        <source>High</source>
        <translation>عالية</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>متوسطة</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>منخفضة</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>الجودة</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>إعدادات الصوت</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>الإخراج</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>نوع العينة</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>معدل العينات</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>صوت أحادي</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>تضخيم الصوت</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>إعادة ضبط قاعدة بيانات البرنامج</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>لاحقًا</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>إعادة التشغيل</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>ستُستخدم اللغة الجديدة عند تشغيل البرنامج في المرة القادمة. هل تريد إعادة تشغيل البرنامج الآن؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>تؤدي إعادة ضبط البرنامج إلى حذف جميع الدورات المسجلة، لكنها لا تحذف الملفات. هل تريد بالتأكيد إعادة ضبط البرنامج؟</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>تلقائي</translation>
    </message>
    <message>
        <source>Default Output Device</source>
        <translation>جهاز الإخراج الافتراضي</translation>
    </message>
    <message>
        <source>No GPU driver found: the picture is drawn in software</source>
        <translation>لم يُعثر على تعريف لبطاقة الرسوميات: تُرسم الصورة برمجيًا</translation>
    </message>
    <message>
        <source>Play the next lesson when one ends</source>
        <translation>تشغيل الدرس التالي عند انتهاء الدرس</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Opens once the exam &quot;%1&quot; is passed</source>
        <translation>يُفتح بعد النجاح في الاختبار «%1»</translation>
    </message>
    <message>
        <source>You passed this exam</source>
        <translation>لقد نجحت في هذا الاختبار</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>مقفل</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>ناجح</translation>
    </message>
    <message>
        <source>Video lesson</source>
        <translation>درس فيديو</translation>
    </message>
    <message>
        <source>Audio lesson</source>
        <translation>درس صوتي</translation>
    </message>
    <message>
        <source>Text page</source>
        <translation>صفحة نصية</translation>
    </message>
    <message>
        <source>Files page</source>
        <translation>صفحة الملفات</translation>
    </message>
    <message>
        <source>Exam</source>
        <translation>اختبار</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>عنصر</translation>
    </message>
    <message>
        <source>Watched</source>
        <translation>تمت مشاهدته</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Support Page</source>
        <translation>صفحة دعم الحزمة</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>صفحة التنزيل</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>عرض موقع التخزين</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>تغيير موقع التخزين</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>حذف الملفات</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>حذف الدورة</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>اختر موقعًا جديدًا</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>هل تريد بالتأكيد حذف ملفات الدروس وصور %1؟ تبقى الملفات الأخرى في مجلد التخزين كما هي.</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>حذف الدورة لا يحذف ملفاتها. هل تريد بالتأكيد حذف %1؟</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>متابعة</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
    <message>
        <source>Reset APP</source>
        <translation>إعادة ضبط البرنامج</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>حدث الخطأ %1 أثناء الوصول إلى قاعدة البيانات. بعد إعادة الضبط يجب إضافة الدورات إلى المكتبة من جديد.</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>إزالة من قائمة التنزيل</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>لم تكن مساحة القرص كافية لحفظ الملف.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>حدث الخطأ %1 أثناء فتح الملف.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>حدث الخطأ %1 أثناء كتابة الملف.</translation>
    </message>
    <message>
        <source>File Course.</source>
        <translation>لم تعد دورة هذا الملف موجودة في المكتبة.</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Play/Pause</source>
        <translation>تشغيل/إيقاف مؤقت</translation>
    </message>
    <message>
        <source>Open Sidebar</source>
        <translation>فتح الشريط الجانبي</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>موضع التشغيل</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 من %2</translation>
    </message>
    <message>
        <source>Lesson started: %1</source>
        <translation>بدأ الدرس: %1</translation>
    </message>
    <message>
        <source>Add Bookmark (B)</source>
        <translation>إضافة علامة (B)</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>كتم/إلغاء كتم الصوت</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>مستوى الصوت</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>دائمًا في المقدمة</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>تصغير</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>تكبير</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>الحجم العادي</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>ملء الشاشة</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
</context>
<context>
    <name>WIdle</name>
    <message>
        <source>Version </source>
        <translation>الإصدار </translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>إظهار/إخفاء الشريط الجانبي</translation>
    </message>
    <message>
        <source>No sound device: playing without sound</source>
        <translation>لا يوجد جهاز صوت: التشغيل بدون صوت</translation>
    </message>
    <message>
        <source>A-B repeat off</source>
        <translation>أُوقف تكرار A-B</translation>
    </message>
    <message>
        <source>A-B repeat from %1: press L again at its end</source>
        <translation>تكرار A-B من %1: اضغط L مرة أخرى عند نهايته</translation>
    </message>
    <message>
        <source>A-B repeat: %1 to %2</source>
        <translation>تكرار A-B: من %1 إلى %2</translation>
    </message>
    <message>
        <source>The picture could not be saved</source>
        <translation>تعذّر حفظ الصورة</translation>
    </message>
    <message>
        <source>Picture saved to %1</source>
        <translation>حُفظت الصورة في %1</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>إضافة إلى قائمة التنزيل</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>حذف الملف</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>هل تريد بالتأكيد حذف ملفات %1؟</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>العودة إلى الدورات</translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Understand</source>
        <translation>فهمت</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>زيادة سرعة التشغيل ترفع حِمل المعالجة بالنسبة نفسها، وقد تسبب تقطّع التشغيل على الأجهزة ذات المعالج الضعيف.</translation>
    </message>
    <message>
        <source>Playback rate</source>
        <translation>سرعة التشغيل</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Close Search</source>
        <translation>إغلاق البحث</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>Section, open</source>
        <translation>قسم، مفتوح</translation>
    </message>
    <message>
        <source>Section, closed</source>
        <translation>قسم، مغلق</translation>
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
        <translation>لا تحتوي مكتبتك على أي دورة بعد. تأتي كل دورة في مجلد يحتوي على ملف course.json؛ أضف دورة لتبدأ.</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>إضافة دورة</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Refresh Unreadable.</source>
        <translation>أرسلت خدمة الدورات ردًا تعذّرت قراءته؛ فُتحت الدورة كما كانت محفوظة.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Import Busy.</source>
        <translation>يجري استيراد مجلد الآن. انتظر حتى ينتهي أو ألغِه قبل استيراد مجلد آخر.</translation>
    </message>
    <message>
        <source>Captions Unreadable.</source>
        <translation>ترجمات نصية تعذّرت قراءتها: %1</translation>
    </message>
</context>
</TS>
