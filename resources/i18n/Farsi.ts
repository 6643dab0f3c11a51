<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa_IR">
<context>
    <name>CourseImport</name>
    <message>
        <source>Import Folder.</source>
        <translation>%1 یک پوشه نیست.</translation>
    </message>
    <message>
        <source>Import Missing.</source>
        <translation>پوشهٔ %1 فایل course.json ندارد؛ پس بستهٔ دوره نیست.</translation>
    </message>
    <message>
        <source>Import Unreadable.</source>
        <translation>فایل %1 خوانده نمی‌شود.</translation>
    </message>
    <message>
        <source>Import Too Large.</source>
        <translation>فایل %1 بیش از %2 مگابایت حجم دارد و برای توضیحات یک دوره بیش از حد بزرگ است.</translation>
    </message>
    <message>
        <source>Import JSON.</source>
        <translation>فایل %1 یک JSON معتبر نیست: %2 در نویسهٔ %3.</translation>
    </message>
    <message>
        <source>Import Object.</source>
        <translation>فایل %1 باید فقط یک شیء JSON داشته باشد.</translation>
    </message>
    <message>
        <source>Import Id.</source>
        <translation>مقدار کلید «%1» در %2 باید متنی با ۲۴ رقم در مبنای شانزده باشد.</translation>
    </message>
    <message>
        <source>Import Info.</source>
        <translation>کلید «info» در %1 باید شیئی با متن «name» باشد.</translation>
    </message>
    <message>
        <source>Import Info Key.</source>
        <translation>مقدار کلید «%1» در «info» فایل %2 باید متن باشد.</translation>
    </message>
    <message>
        <source>Import Picture.</source>
        <translation>تصویر دوره «%1» در %2 باید فقط نام فایلی درون پوشهٔ data باشد.</translation>
    </message>
    <message>
        <source>Import Data.</source>
        <translation>کلید «data» در %1 باید آرایه‌ای از شیءها باشد.</translation>
    </message>
    <message>
        <source>Import Item.</source>
        <translation>مورد %1 در «data» فایل %2 باید «_id» با ۲۴ رقم در مبنای شانزده داشته باشد.</translation>
    </message>
    <message>
        <source>Import Sync.</source>
        <translation>مقدار کلید «sync» در %1 باید عدد باشد.</translation>
    </message>
    <message>
        <source>Import Database.</source>
        <translation>دوره در کتابخانه ذخیره نشد: %1</translation>
    </message>
    <message>
        <source>Import Too Many Entries.</source>
        <translation>فایل %1 در «data» %2 مورد دارد؛ یک دوره حداکثر %3 مورد دارد.</translation>
    </message>
    <message>
        <source>Import Too Many Items.</source>
        <translation>بخشی که از مورد %1 در «data» فایل %2 آغاز می‌شود بیش از %3 مورد دارد.</translation>
    </message>
    <message>
        <source>Import Too Many Questions.</source>
        <translation>آزمون مورد %1 در «data» فایل %2 دارای %3 سؤال است؛ هر آزمون حداکثر %4 سؤال دارد.</translation>
    </message>
    <message>
        <source>Import Captions.</source>
        <translation>«subs» مورد %1 در «data» فایل %2 باید شیءهایی با «lang» و نام سادهٔ یک فایل ‎.srt، ‎.vtt، ‎.ass یا ‎.ssa باشد.</translation>
    </message>
</context>
<context>
    <name>CourseMaker</name>
    <message>
        <source>Make Unreadable.</source>
        <translation>فایل خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>Make Folder.</source>
        <translation>پوشه %1 ساخته نمی‌شود.</translation>
    </message>
    <message>
        <source>Make Copy.</source>
        <translation>فایل کپی نمی‌شود</translation>
    </message>
    <message>
        <source>Make Changed.</source>
        <translation>فایل هنگام وارد کردن تغییر کرد (شاید هنوز در حال نوشته شدن است)</translation>
    </message>
    <message>
        <source>Make Cancelled.</source>
        <translation>وارد کردن لغو شد.</translation>
    </message>
    <message>
        <source>Make Nothing.</source>
        <translation>هیچ چیز از %1 وارد نشد.</translation>
    </message>
    <message>
        <source>Make Gone.</source>
        <translation>%1 دیگر در پوشه نیست؛ این نسخه همچنان پخش می‌شود.</translation>
    </message>
    <message>
        <source>Make Gone Section.</source>
        <translation>دیگر در پوشه نیست</translation>
    </message>
    <message>
        <source>Make Write.</source>
        <translation>دوره در %1 نوشته نشد.</translation>
    </message>
</context>
<context>
    <name>CourseOpening</name>
    <message>
        <source>Course Missing.</source>
        <translation>این دوره دیگر در کتابخانه نیست.</translation>
    </message>
    <message>
        <source>Course Folder.</source>
        <translation>این دوره پوشهٔ ذخیره‌سازی ندارد؛ در فهرست دوره‌ها با «تغییر محل ذخیره‌سازی» یک پوشه برایش انتخاب کنید.</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>Copy</source>
        <translation>کپی</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>Nothing on this computer could open it:</source>
        <translation>هیچ برنامه‌ای در این رایانه نتوانست آن را باز کند:</translation>
    </message>
</context>
<context>
    <name>FolderScan</name>
    <message>
        <source>Scan Not Folder.</source>
        <translation>%1 پوشه نیست.</translation>
    </message>
    <message>
        <source>Scan Unreadable.</source>
        <translation>پوشه %1 خوانده نمی‌شود.</translation>
    </message>
    <message>
        <source>Scan Package.</source>
        <translation>پوشه %1 یک بسته دوره (course.json) است، نه پوشه‌ای از ویدیوها.</translation>
    </message>
    <message>
        <source>Scan Too Many.</source>
        <translation>پوشه %1 بیش از %2 فایل دارد؛ پوشه کوچک‌تری را وارد کنید.</translation>
    </message>
    <message>
        <source>Scan Too Deep.</source>
        <translation>پوشه %1 پوشه‌هایی با بیش از %2 سطح دارد؛ پوشه‌ای با سطح‌های کمتر را وارد کنید.</translation>
    </message>
    <message>
        <source>Scan Empty.</source>
        <translation>فایل خالی است</translation>
    </message>
    <message>
        <source>Scan Growing.</source>
        <translation>فایل هنوز در حال نوشته شدن است؛ وقتی کامل شد پوشه را دوباره وارد کنید</translation>
    </message>
    <message>
        <source>Scan Files.</source>
        <translation>فایل‌ها</translation>
    </message>
    <message>
        <source>Scan No Media.</source>
        <translation>در پوشه %1 هیچ فایل ویدیویی یا صوتی قابل پخشی نیست.</translation>
    </message>
</context>
<context>
    <name>ImportPlan</name>
    <message>
        <source>Plan Video.</source>
        <translation>یک ویدیو</translation>
    </message>
    <message>
        <source>Plan Videos.</source>
        <translation>%1 ویدیو</translation>
    </message>
    <message>
        <source>Plan Audio.</source>
        <translation>یک فایل صوتی</translation>
    </message>
    <message>
        <source>Plan Audios.</source>
        <translation>%1 فایل صوتی</translation>
    </message>
    <message>
        <source>Plan Section.</source>
        <translation>یک بخش</translation>
    </message>
    <message>
        <source>Plan Sections.</source>
        <translation>%1 بخش</translation>
    </message>
    <message>
        <source>Plan Ready.</source>
        <translation>یکی بدون نیاز به تبدیل</translation>
    </message>
    <message>
        <source>Plan Readies.</source>
        <translation>%1 بدون نیاز به تبدیل</translation>
    </message>
    <message>
        <source>Plan Both.</source>
        <translation>%1 و %2</translation>
    </message>
    <message>
        <source>Plan Summary.</source>
        <translation>%1 در %2، %3؛ %4</translation>
    </message>
</context>
<context>
    <name>MCaptions</name>
    <message>
        <source>No captions</source>
        <translation>زیرنویسی نیست</translation>
    </message>
    <message>
        <source>Captions off</source>
        <translation>زیرنویس خاموش</translation>
    </message>
    <message>
        <source>Captions on</source>
        <translation>زیرنویس روشن</translation>
    </message>
    <message>
        <source>Captions: %1</source>
        <translation>زیرنویس: %1</translation>
    </message>
    <message>
        <source>Caption offset: %1 s</source>
        <translation>جابه‌جایی زیرنویس: %1 ثانیه</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>دانلود دوباره</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>رفتن به آزمون</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>دانلود نسخهٔ جدید</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>راهنمای خطا</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>نسخهٔ جدید برنامه آماده است.</translation>
    </message>
    <message>
        <source>App Aduio %1.</source>
        <translation>خطای %1 در پخش صدا.</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>هنوز در آزمون پیش‌نیاز این بخش قبول نشده‌اید.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>هنگام باز کردن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>هنگام خواندن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>هنگام نوشتن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>دست‌کم %2 مگابایت از فضای درایو %1 را آزاد کنید.</translation>
    </message>
    <message>
        <source>File Missing.</source>
        <translation>فایل این درس در نسخهٔ واردشدهٔ دوره نیست. برای بازگرداندن آن، پوشه را دوباره وارد کنید.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>این نسخهٔ برنامه دیگر پشتیبانی نمی‌شود؛ لطفاً نسخهٔ جدید را دانلود و نصب کنید.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>این فایل بارگذاری نشده است یا ناشر آن را از سرور حذف کرده است.</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>خطای ناشناختهٔ %1-%2 رخ داد.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>هنگام پخش فایل خطای %1 رخ داد.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>End Exam</source>
        <translation>پایان آزمون</translation>
    </message>
    <message>
        <source>Start Exam</source>
        <translation>شروع آزمون</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>آزمون هنوز تمام نشده است.</translation>
    </message>
    <message>
        <source>Wait Minutes %1</source>
        <translation>%1 دقیقه</translation>
    </message>
    <message>
        <source>Wait Hours %1</source>
        <translation>%1 ساعت</translation>
    </message>
    <message>
        <source>Wait Days %1</source>
        <translation>%1 روز</translation>
    </message>
    <message>
        <source>Exam Passed</source>
        <translation>گذرانده شده</translation>
    </message>
    <message>
        <source>Exam Prerequisite</source>
        <translation>پیش نیاز مطالب بعدی</translation>
    </message>
    <message>
        <source>Exam Mark %1</source>
        <translation>حداقل درصد صحیح: %1</translation>
    </message>
    <message>
        <source>Exam Time %1</source>
        <translation>مدت آزمون: %1 دقیقه</translation>
    </message>
    <message>
        <source>Exam Wait %1</source>
        <translation>شرکت مجدد: %1</translation>
    </message>
    <message>
        <source>Exam Network.</source>
        <translation>ارتباط با سرور برقرار نشد.</translation>
    </message>
    <message>
        <source>Exam Time Over.</source>
        <translation>زمان آزمون پایان یافت.</translation>
    </message>
    <message>
        <source>Exam Pass %1 %2.</source>
        <translation>پاسخ صحیح به %1 از %2 سوال، حداقل نمره کسب شد.</translation>
    </message>
    <message>
        <source>Exam Fail %1 %2.</source>
        <translation>پاسخ صحیح به %1 از %2 سوال، حداقل نمره کسب نشد.</translation>
    </message>
    <message>
        <source>Exam Retake %1</source>
        <translation>شرکت مجدد در آزمون پس از: %1</translation>
    </message>
    <message>
        <source>Time left</source>
        <translation>زمان باقی‌مانده</translation>
    </message>
    <message>
        <source>%1 min %2 s left</source>
        <translation>%1 دقیقه و %2 ثانیه مانده</translation>
    </message>
</context>
<context>
    <name>MKeys</name>
    <message>
        <source>Space, Play key</source>
        <translation>فاصله، کلید پخش</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>پخش یا مکث</translation>
    </message>
    <message>
        <source>Double click on the picture</source>
        <translation>دوبار کلیک روی تصویر</translation>
    </message>
    <message>
        <source>Left arrow, mouse Back button</source>
        <translation>پیکان چپ، دکمهٔ عقبِ ماوس</translation>
    </message>
    <message>
        <source>Back 10 seconds</source>
        <translation>۱۰ ثانیه به عقب</translation>
    </message>
    <message>
        <source>Right arrow, mouse Forward button</source>
        <translation>پیکان راست، دکمهٔ جلوِ ماوس</translation>
    </message>
    <message>
        <source>Forward 10 seconds</source>
        <translation>۱۰ ثانیه به جلو</translation>
    </message>
    <message>
        <source>Up arrow, wheel up</source>
        <translation>پیکان بالا، چرخاندن به بالا</translation>
    </message>
    <message>
        <source>Louder</source>
        <translation>صدای بلندتر</translation>
    </message>
    <message>
        <source>Down arrow, wheel down</source>
        <translation>پیکان پایین، چرخاندن به پایین</translation>
    </message>
    <message>
        <source>Quieter</source>
        <translation>صدای آهسته‌تر</translation>
    </message>
    <message>
        <source>]</source>
        <translation>]</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>سریع‌تر</translation>
    </message>
    <message>
        <source>[</source>
        <translation>[</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>کندتر</translation>
    </message>
    <message>
        <source>Enter, middle click</source>
        <translation>Enter، کلیک وسط</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>تمام‌صفحه یا بازگشت از آن</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>خروج از تمام‌صفحه</translation>
    </message>
    <message>
        <source>Drag the picture</source>
        <translation>کشیدن تصویر</translation>
    </message>
    <message>
        <source>Move the window</source>
        <translation>جابه‌جا کردن پنجره</translation>
    </message>
    <message>
        <source>F1, ?</source>
        <translation>F1، ؟</translation>
    </message>
    <message>
        <source>This sheet</source>
        <translation>همین راهنما</translation>
    </message>
    <message>
        <source>Keyboard and Mouse</source>
        <translation>صفحه‌کلید و ماوس</translation>
    </message>
    <message>
        <source>Press any key or click to close</source>
        <translation>برای بستن، کلیدی را بزنید یا کلیک کنید</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Next picture (pauses)</source>
        <translation>تصویر بعدی (مکث می‌کند)</translation>
    </message>
    <message>
        <source>,</source>
        <translation>,</translation>
    </message>
    <message>
        <source>Previous picture (pauses)</source>
        <translation>تصویر قبلی (مکث می‌کند)</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>A-B repeat: start, end, off</source>
        <translation>تکرار A-B: شروع، پایان، خاموش</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Save the picture to Pictures</source>
        <translation>ذخیرهٔ تصویر در پوشهٔ تصاویر</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Next caption language, or captions off</source>
        <translation>زبان بعدی زیرنویس، یا خاموش کردن زیرنویس</translation>
    </message>
    <message>
        <source>Z, X</source>
        <translation>Z، X</translation>
    </message>
    <message>
        <source>Captions 0.1 s earlier, later</source>
        <translation>زیرنویس ۰٫۱ ثانیه زودتر، دیرتر</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Bookmark this moment</source>
        <translation>نشانک‌گذاری این لحظه</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Write a note at this moment</source>
        <translation>نوشتن یادداشت در این لحظه</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>راهنمای شبکه</translation>
    </message>
</context>
<context>
    <name>MNext</name>
    <message>
        <source>Next lesson</source>
        <translation>درس بعدی</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Starts in %1 s</source>
        <translation>شروع در %1 ثانیه</translation>
    </message>
</context>
<context>
    <name>MNote</name>
    <message>
        <source>Ctrl+Enter saves, Enter starts a new line, Esc cancels</source>
        <translation>Ctrl+Enter ذخیره می‌کند، Enter خط تازه می‌سازد، Esc لغو می‌کند</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Note at %1</source>
        <translation>یادداشت در %1</translation>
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
        <translation> - انتخاب زبان</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>انتخاب</translation>
    </message>
    <message>
        <source>Close APP</source>
        <translation>بستن برنامه</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>پایگاه دادهٔ کتابخانه باز نشد. مطمئن شوید که می‌توان در پوشهٔ داده‌ها نوشت و سپس برنامه را دوباره اجرا کنید.</translation>
    </message>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>خطای %1 هنگام دانلود از %2</translation>
    </message>
    <message>
        <source>DbWrite.</source>
        <translation>نمی‌توان در پایگاه دادهٔ کتابخانه نوشت (%2). ممکن است پوشهٔ داده‌ها %1 فقط‌خواندنی یا دیسک آن پر باشد. جا باز کنید یا پوشه را قابل نوشتن کنید و سپس برنامه را دوباره اجرا کنید؛ چیزی در کتابخانهٔ شما تغییر نکرده است.</translation>
    </message>
    <message>
        <source>DbDamaged.</source>
        <translation>پایگاه دادهٔ کتابخانه %2 آسیب دیده است و خوانده نمی‌شود (%1). برنامه را ببندید تا آن را از نسخهٔ پشتیبان بازگردانید، یا کتابخانهٔ تازه‌ای آغاز کنید: در این صورت فایل آسیب‌دیده با &quot;.damaged&quot; در نامش کنار آن نگه داشته می‌شود و باید دوره‌هایتان را دوباره بیفزایید.</translation>
    </message>
    <message>
        <source>New Library</source>
        <translation>شروع کتابخانهٔ تازه</translation>
    </message>
    <message>
        <source>DbNewer.</source>
        <translation>پایگاه دادهٔ کتابخانه %1 را نسخه‌ای تازه‌تر از این نسخهٔ برنامه (%2) ساخته است. برای ادامه با کتابخانه‌تان نسخهٔ تازه‌تر را نصب کنید؛ این نسخه آن را باز نکرده و چیزی در آن تغییر نکرده است.</translation>
    </message>
    <message>
        <source>DbUpgrade.</source>
        <translation>پایگاه دادهٔ کتابخانه %1 برای این نسخهٔ برنامه به‌روز نشد (%2). فایل همان‌گونه که بود مانده و چیزی در کتابخانهٔ شما تغییر نکرده است. برنامه را دوباره اجرا کنید؛ اگر این پیام باز هم آمد، فایل را از نسخهٔ پشتیبان بازگردانید یا به نسخه‌ای از برنامه که پیش‌تر به کار می‌بردید برگردید.</translation>
    </message>
    <message>
        <source>DbLocked.</source>
        <translation>کتابخانه در دست برنامهٔ دیگری است (%2): یک ابزار پشتیبان‌گیری یا همگام‌سازی، یک مرورگر پایگاه داده یا نسخهٔ دیگری از این پخش‌کننده اکنون %1 را در اختیار دارد. آن برنامه را ببندید یا صبر کنید تا کارش تمام شود، سپس «تلاش دوباره» را بزنید؛ چیزی در کتابخانهٔ شما تغییر نکرده است.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>فهرست دوره‌ها</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>افزودن دوره</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>دانلودهای زمان‌بندی‌شده</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Choose Course Folder</source>
        <translation>انتخاب پوشهٔ دوره</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>فهرست دانلود</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>پاک کردن خطاها</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>توقف/دانلود</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>راهنمای دانلود</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style=&quot;margin-bottom: 2px&quot;&gt;&lt;b&gt;هنوز هیچ فایلی به فهرست دانلود اضافه نشده است.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;برای افزودن یک فایل به فهرست دانلود، روی آن راست‌کلیک کنید و «افزودن به فهرست دانلود» را انتخاب کنید.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style=&quot;margin-bottom: 2px&quot;&gt;&lt;b&gt;دانلود زمان‌بندی‌شده خاموش است.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;برای روشن کردن دانلود زمان‌بندی‌شده، ساعت شروع و پایان دانلود را در تنظیمات برنامه تعیین کنید.&lt;/div&gt;</translation>
    </message>
</context>
<context>
    <name>SImport</name>
    <message>
        <source>Import Folder</source>
        <translation>وارد کردن پوشه</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Import Cancelling.</source>
        <translation>در حال لغو وارد کردن…</translation>
    </message>
    <message>
        <source>Import Looking.</source>
        <translation>در حال بررسی پوشه…</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Import as a course</source>
        <translation>وارد کردن به‌عنوان دوره</translation>
    </message>
    <message>
        <source>Import Question.</source>
        <translation>این پوشه به‌عنوان یک دوره وارد شود؟</translation>
    </message>
    <message>
        <source>Import Starting.</source>
        <translation>شروع وارد کردن…</translation>
    </message>
    <message>
        <source>Import File.</source>
        <translation>فایل %1 از %2: %3</translation>
    </message>
    <message>
        <source>Import Overall.</source>
        <translation>%1 انجام شد، %2 مانده</translation>
    </message>
    <message>
        <source>Import Left Out.</source>
        <translation>دوره وارد شد. این فایل‌ها کنار گذاشته شدند (%1):</translation>
    </message>
    <message>
        <source>Import More.</source>
        <translation>و %1 فایل دیگر</translation>
    </message>
</context>
<context>
    <name>SNotes</name>
    <message>
        <source>This Lesson</source>
        <translation>این درس</translation>
    </message>
    <message>
        <source>Whole Course</source>
        <translation>کل دوره</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>یادداشت‌ها</translation>
    </message>
    <message>
        <source>Export Notes as Markdown</source>
        <translation>خروجی یادداشت‌ها به Markdown</translation>
    </message>
    <message>
        <source>No notes for this lesson yet. Press B for a bookmark, N for a note.</source>
        <translation>هنوز یادداشتی برای این درس نیست. برای نشانک B و برای یادداشت N را بزنید.</translation>
    </message>
    <message>
        <source>No notes in this course yet. Press B for a bookmark, N for a note.</source>
        <translation>هنوز یادداشتی در این دوره نیست. برای نشانک B و برای یادداشت N را بزنید.</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>ویرایش</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Bookmark</source>
        <translation>نشانک</translation>
    </message>
    <message>
        <source>Other Lessons</source>
        <translation>درس‌های دیگر</translation>
    </message>
    <message>
        <source>Export Notes</source>
        <translation>خروجی یادداشت‌ها</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>Markdown (*.md)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>The file %1 could not be written.</source>
        <translation>فایل %1 نوشته نشد.</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>راهنمای تنظیمات</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>تنظیمات عمومی</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زبان</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>ادامهٔ پخش از جای قبلی در شروع ویدیو</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>توقف و ادامهٔ پخش با جابه‌جایی بین پنجره‌ها</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>دانلود شبانه</translation>
    </message>
    <message>
        <source>From</source>
        <translation>از ساعت</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>تا ساعت</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>برنامه باید در این بازهٔ زمانی باز باشد.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>تنظیمات شبکه</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>دانلود نسخهٔ سبک فایل‌ها</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>بافر</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>تنظیمات ویدیو</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>نمایش ویدیو با کارت گرافیک</translation>
    </message>
    <message>
        <source>High</source>
        <translation>بالا</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>متوسط</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>پایین</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>کیفیت</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>تنظیمات صدا</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>خروجی</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>نوع نمونه</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>نرخ نمونه‌برداری</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>صدای مونو</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>تقویت صدا</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>بازنشانی پایگاه دادهٔ برنامه</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>بعداً</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>اجرای دوباره</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>زبان تازه از اجرای بعدی برنامه به کار می‌رود. می‌خواهید برنامه همین حالا دوباره اجرا شود؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>بازنشانی برنامه همهٔ دوره‌های ثبت‌شده را حذف می‌کند، ولی فایل‌ها پاک نمی‌شوند. آیا از بازنشانی برنامه مطمئنید؟</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>خاموش</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>خودکار</translation>
    </message>
    <message>
        <source>Default Output Device</source>
        <translation>دستگاه خروجی پیش‌فرض</translation>
    </message>
    <message>
        <source>No GPU driver found: the picture is drawn in software</source>
        <translation>درایور کارت گرافیک پیدا نشد: تصویر به‌صورت نرم‌افزاری رسم می‌شود</translation>
    </message>
    <message>
        <source>Play the next lesson when one ends</source>
        <translation>پخش درس بعدی پس از پایان هر درس</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Opens once the exam &quot;%1&quot; is passed</source>
        <translation>پس از قبولی در آزمون «%1» باز می‌شود</translation>
    </message>
    <message>
        <source>You passed this exam</source>
        <translation>در این آزمون قبول شده‌اید</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>قفل</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>قبول شده</translation>
    </message>
    <message>
        <source>Video lesson</source>
        <translation>درس ویدیویی</translation>
    </message>
    <message>
        <source>Audio lesson</source>
        <translation>درس صوتی</translation>
    </message>
    <message>
        <source>Text page</source>
        <translation>صفحهٔ متنی</translation>
    </message>
    <message>
        <source>Files page</source>
        <translation>صفحهٔ فایل‌ها</translation>
    </message>
    <message>
        <source>Exam</source>
        <translation>آزمون</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>مورد</translation>
    </message>
    <message>
        <source>Watched</source>
        <translation>دیده‌شده</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Support Page</source>
        <translation>صفحهٔ پشتیبانی بسته</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>صفحهٔ دانلود</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>نمایش محل ذخیره‌سازی</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>تغییر محل ذخیره‌سازی</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>حذف فایل‌ها</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>حذف دوره</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>انتخاب محل جدید</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>مطمئنید که می‌خواهید فایل‌های درس و تصویرهای %1 را حذف کنید؟ فایل‌های دیگرِ پوشهٔ ذخیره‌سازی آن باقی می‌مانند.</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>با حذف دوره، فایل‌های آن پاک نمی‌شوند. مطمئنید که می‌خواهید %1 را حذف کنید؟</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>ادامه</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
    <message>
        <source>Reset APP</source>
        <translation>بازنشانی برنامه</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>هنگام دسترسی به پایگاه داده خطای %1 رخ داد. پس از بازنشانی باید دوره‌ها را دوباره به کتابخانه اضافه کنید.</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>حذف از فهرست دانلود</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>فضای خالی دیسک برای ذخیرهٔ فایل کافی نبود.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>هنگام باز کردن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>هنگام نوشتن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Course.</source>
        <translation>دورهٔ این فایل دیگر در کتابخانه نیست.</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Play/Pause</source>
        <translation>پخش/توقف</translation>
    </message>
    <message>
        <source>Open Sidebar</source>
        <translation>باز کردن نوار کناری</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>موقعیت پخش</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 از %2</translation>
    </message>
    <message>
        <source>Lesson started: %1</source>
        <translation>درس آغاز شد: %1</translation>
    </message>
    <message>
        <source>Add Bookmark (B)</source>
        <translation>افزودن نشانک (B)</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>قطع/وصل صدا</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>بلندی صدا</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>همیشه روی همه</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>کوچک کردن</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>بزرگ کردن</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>اندازهٔ معمولی</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>تمام‌صفحه</translation>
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
        <translation>نسخهٔ </translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>نمایش/پنهان کردن نوار کناری</translation>
    </message>
    <message>
        <source>No sound device: playing without sound</source>
        <translation>دستگاه صوتی یافت نشد: پخش بدون صدا</translation>
    </message>
    <message>
        <source>A-B repeat off</source>
        <translation>تکرار A-B خاموش شد</translation>
    </message>
    <message>
        <source>A-B repeat from %1: press L again at its end</source>
        <translation>تکرار A-B از %1: در پایان آن دوباره L را بزنید</translation>
    </message>
    <message>
        <source>A-B repeat: %1 to %2</source>
        <translation>تکرار A-B: از %1 تا %2</translation>
    </message>
    <message>
        <source>The picture could not be saved</source>
        <translation>تصویر ذخیره نشد</translation>
    </message>
    <message>
        <source>Picture saved to %1</source>
        <translation>تصویر در %1 ذخیره شد</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>افزودن به فهرست دانلود</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>حذف فایل</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>مطمئنید که می‌خواهید فایل‌های %1 را حذف کنید؟</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>بازگشت به دوره‌ها</translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Understand</source>
        <translation>متوجه شدم</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>بالا بردن سرعت پخش، بار پردازش را به همان نسبت بیشتر می‌کند و در دستگاه‌هایی با پردازندهٔ ضعیف ممکن است باعث وقفه در پخش شود.</translation>
    </message>
    <message>
        <source>Playback rate</source>
        <translation>سرعت پخش</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Search</source>
        <translation>جستجو</translation>
    </message>
    <message>
        <source>Close Search</source>
        <translation>بستن جستجو</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>Section, open</source>
        <translation>بخش، باز</translation>
    </message>
    <message>
        <source>Section, closed</source>
        <translation>بخش، بسته</translation>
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
        <translation>هنوز هیچ دوره‌ای در کتابخانهٔ شما نیست. هر دوره یک پوشه با فایل course.json است؛ برای شروع، یک دوره اضافه کنید.</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>افزودن دوره</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Refresh Unreadable.</source>
        <translation>پاسخ سرویس دوره‌ها خوانا نبود؛ دوره به همان شکلی که ذخیره شده بود باز شد.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Import Busy.</source>
        <translation>یک پوشه در حال وارد شدن است. پیش از وارد کردن پوشه‌ای دیگر، صبر کنید تا تمام شود یا آن را لغو کنید.</translation>
    </message>
    <message>
        <source>Captions Unreadable.</source>
        <translation>زیرنویس‌هایی که خوانده نشد: %1</translation>
    </message>
</context>
</TS>
