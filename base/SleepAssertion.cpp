/*
 * Holds at most one request to keep the display on, through IOKit or D-Bus. Create stores the
 * number the system hands back in id, and Release, also run by the destructor, gives that number
 * back; created guards both, so repeated calls do nothing.
 */
#include "SleepAssertion.h"

#include <QCoreApplication>

#ifdef Q_OS_MACOS
#include <IOKit/pwr_mgt/IOPMLib.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#endif

namespace {
#ifndef Q_OS_MACOS
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
constexpr int kCallTimeout = 2000;  // ms; a hung service must not freeze the window
#endif
} // namespace

SleepAssertion::~SleepAssertion()
{
    Release();
}

bool SleepAssertion::Create(const QString &reason)
{
    if (created)
        return true;
#ifdef Q_OS_MACOS
    IOPMAssertionID assertion = 0;
    // toCFString hands over ownership, hence the CFRelease once the assertion is made.
    const CFStringRef name = reason.toCFString();
    const IOReturn result = IOPMAssertionCreateWithName(CFSTR("NoDisplaySleepAssertion"), 255, name, &assertion);
    CFRelease(name);
    created = result == kIOReturnSuccess;
    id = assertion;
#else
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << reason;
    const QDBusReply<quint32> reply = bus.call(call, QDBus::Block, kCallTimeout);
    // An error or a timeout makes the reply invalid, and then nothing counts as held.
    created = reply.isValid();
    id = created ? reply.value() : 0;
#endif
    return created;
}

void SleepAssertion::Release()
{
    if (!created)
        return;
    created = false;
#ifdef Q_OS_MACOS
    IOPMAssertionRelease(id);
#else
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    call << id;
    // The answer is not waited for, so releasing does not stall the window.
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
#endif
    id = 0;
}
