#pragma once

#include <QJSEngine>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace kb {

// Hands a script's calls on to the methods of the objects added to it, so
// that an error of ours reaches the script as a script error instead of
// unwinding through the engine.
class ScriptBridge : public QObject {
    Q_OBJECT
public:
    explicit ScriptBridge(QJSEngine& engine);

    // The index under which `call` reaches the object.
    int add(QObject* object);
    Q_INVOKABLE QJSValue call(int object, const QString& method, const QJSValue& arguments);

private:
    QJSEngine& engine_;
    QList<QPointer<QObject>> objects_;
};

// A script engine that runs procedures of a script text against objects of
// the program, as a script control does. The only language is
// "JavaScript"; scripts run without a time-out, on the calling thread.
// Failures raise kb::Error.
class ScriptControl {
public:
    ScriptControl();

    // Refuses any language but "JavaScript".
    void setLanguage(const QString& language);
    // Adds an object under a name; its own invokable methods are reachable
    // as `name.Method(...)` and, with `addMembers`, as global `Method(...)`.
    // The object stays the caller's.
    void AddObject(const QString& name, QObject* object, bool addMembers);
    // Loads script text: its procedures, and whatever it runs at once.
    void AddCode(const QString& code);
    // Runs a procedure of the loaded code and returns its result.
    QJSValue Run(const QString& procedure, const QJSValueList& arguments = {});

private:
    QJSEngine engine_;
    ScriptBridge bridge_;
};

} // namespace kb
