// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/assistive_input.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <deque>

namespace platform::forms {
namespace {

// Where Qt's bridge serves the accessible objects on the accessibility bus, and the
// name of its connection to that bus.
const QString kObjectsPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kObjectPrefix = QStringLiteral("/org/a11y/atspi/accessible/");
const QString kBridgeConnection = QStringLiteral("a11y");

int holds = 0;

std::deque<std::function<void()>>& waiting() {
    static std::deque<std::function<void()>> work;
    return work;
}

// Runs what waited, in order, while no hold lives. Work that opens a modal window runs
// the rest from inside it, as the mouse's clicks would be.
void runWaiting() {
    while (holds == 0 && !waiting().empty()) {
        std::function<void()> work = std::move(waiting().front());
        waiting().pop_front();
        work();
    }
}

// Requests that read (names, states, children, text) are served at any time.
bool reads(const QString& interface, const QString& member) {
    if (interface == QLatin1String("org.freedesktop.DBus.Properties"))
        return member != QLatin1String("Set");
    return member.startsWith(QLatin1String("Get")) || member.startsWith(QLatin1String("Is")) ||
           member == QLatin1String("Contains") || member == QLatin1String("Introspect");
}

// The widget that the object at `path` belongs to: the object itself, or the nearest
// one above it that is a widget (a menu entry belongs to its menu).
QWidget* widgetAt(const QString& path) {
    if (!path.startsWith(kObjectPrefix)) return nullptr;
    bool number = false;
    const QAccessible::Id id = path.mid(kObjectPrefix.size()).toUInt(&number);
    QAccessibleInterface* face = number ? QAccessible::accessibleInterface(id) : nullptr;
    for (; face && face->isValid(); face = face->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(face->object())) return widget;
    }
    return nullptr;
}

bool within(const QWidget* widget, const QWidget* window) {
    for (; widget; widget = widget->parentWidget()) {
        if (widget == window) return true;
    }
    return false;
}

// Stands in front of the bridge on the bus: passes what is admitted now, keeps what
// must wait, answers what is refused with an error.
class AssistiveGate : public QDBusVirtualObject {
public:
    AssistiveGate(QDBusVirtualObject& bridge, QDBusConnection connection)
        : QDBusVirtualObject(qApp), bridge_(&bridge), connection_(std::move(connection)) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (!bridge_) return false;
        if (admit(message.interface(), message.member(), message.path()) == Admission::Now)
            return bridge_->handleMessage(message, connection);
        holdLikeInput(
            message.interface(), message.member(), message.path(),
            [this, message] {
                if (!bridge_ || !bridge_->handleMessage(message, connection_))
                    connection_.send(message.createErrorReply(QDBusError::UnknownObject, {}));
            },
            [this, message] {
                connection_.send(message.createErrorReply(
                    QDBusError::AccessDenied, QStringLiteral("Another window is modal")));
            });
        return true;
    }
    QString introspect(const QString& path) const override {
        return bridge_ ? bridge_->introspect(path) : QString();
    }

private:
    QPointer<QDBusVirtualObject> bridge_;
    QDBusConnection connection_;
};

// Waits for the bridge's first request from the bus (it registers itself only once
// accessibility is turned on) and then puts the gate in its place.
class BridgeWatch : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (e->type() != QEvent::MetaCall) return false;
        auto* bridge = qobject_cast<QDBusVirtualObject*>(receiver);
        if (!bridge || dynamic_cast<AssistiveGate*>(receiver)) return false;
        QDBusConnection bus(kBridgeConnection);
        if (!bus.isConnected() || bus.objectRegisteredAt(kObjectsPath) != bridge) return false;
        bus.unregisterObject(kObjectsPath);
        bus.registerVirtualObject(kObjectsPath, new AssistiveGate(*bridge, bus),
                                  QDBusConnection::SubPath);
        deleteLater();
        return false;  // this first request goes through as it is
    }
};

}  // namespace

InputHold::InputHold() {
    ++holds;
}

InputHold::~InputHold() {
    if (--holds == 0 && !waiting().empty() && qApp) {
        // After the handler that held the input, from the event loop, as a click would.
        QMetaObject::invokeMethod(qApp, runWaiting, Qt::QueuedConnection);
    }
}

bool InputHold::active() {
    return holds > 0;
}

void InputHold::afterwards(std::function<void()> work) {
    waiting().push_back(std::move(work));
    if (holds == 0) runWaiting();
}

Admission admit(const QString& interface, const QString& member, const QString& path) {
    if (reads(interface, member)) return Admission::Now;
    if (InputHold::active()) return Admission::Later;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && !within(widgetAt(path), modal)) return Admission::Refused;
    return Admission::Now;
}

void holdLikeInput(const QString& interface, const QString& member, const QString& path,
                   std::function<void()> serve, std::function<void()> refuse) {
    switch (admit(interface, member, path)) {
        case Admission::Now:
            serve();
            return;
        case Admission::Refused:
            refuse();
            return;
        case Admission::Later:
            InputHold::afterwards([=] { holdLikeInput(interface, member, path, serve, refuse); });
            return;
    }
}

QString accessiblePath(QAccessibleInterface* face) {
    return kObjectPrefix + QString::number(QAccessible::uniqueId(face));
}

void holdAssistiveInput() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(new BridgeWatch);
}

}  // namespace platform::forms
