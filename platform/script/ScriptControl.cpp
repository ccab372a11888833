/*
 * Runs JavaScript in a QJSEngine and lets it call methods of C++ objects. AddObject registers an
 * object with the bridge under an index and builds script functions that pass index, method name
 * and arguments to ScriptBridge::call, which invokes the method through Qt's meta-object data.
 * AddCode and Run share the engine's global object, so code must be added before its procedures
 * can run. C++ exceptions become script errors, and errors a script leaves uncaught come back as
 * Error.
 */
#include "platform/script/ScriptControl.h"

#include "platform/Error.h"

#include <QMetaMethod>
#include <QSet>
#include <vector>

namespace kb {

namespace {

// The number of a failure inside a script, as an automation call reports it.
constexpr long scriptErrorNumber = 440;

// The public methods and slots that an object's own class declares: what a
// script may call, without the framework's inherited ones.
QList<QMetaMethod> ownMethods(const QMetaObject* meta)
{
    // methodOffset() skips what base classes declare, so a method inherited from an intermediate
    // class is left out too, as are signals.
    QList<QMetaMethod> methods;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.access() == QMetaMethod::Public
            && (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot))
            methods << m;
    }
    return methods;
}

// A script can throw any value: an Error object gives its message, anything else its text. The
// line is added only when lineNumber is a number, so throw "x" reports just x.
Error scriptError(const QJSValue& thrown)
{
    const QString message
        = thrown.isError() ? thrown.property(QStringLiteral("message")).toString() : thrown.toString();
    const QJSValue line = thrown.property(QStringLiteral("lineNumber"));
    return Error(scriptErrorNumber,
        line.isNumber() ? message + QStringLiteral(" (line %1)").arg(line.toInt()) : message,
        QStringLiteral("ScriptControl"));
}

} // namespace

ScriptBridge::ScriptBridge(QJSEngine& engine)
    : engine_(engine)
{
}

int ScriptBridge::add(QObject* object)
{
    objects_ << object;
    return int(objects_.size()) - 1;
}

QJSValue ScriptBridge::call(int object, const QString& method, const QJSValue& arguments)
{
    QObject* target = object >= 0 && object < objects_.size() ? objects_[object].data() : nullptr;
    if (!target) {
        engine_.throwError(QStringLiteral("The object of %1 is gone.").arg(method));
        return {};
    }
    const int count = arguments.property(QStringLiteral("length")).toInt();
    for (const QMetaMethod& m : ownMethods(target->metaObject())) {
        // Overloads are told apart by argument count alone: the first match in declaration order
        // is used, and a failed conversion ends the call.
        if (QString::fromLatin1(m.name()) != method || m.parameterCount() != count)
            continue;
        QList<QVariant> values;
        for (int i = 0; i < count; ++i) {
            QVariant value = arguments.property(quint32(i)).toVariant();
            if (!value.convert(m.parameterMetaType(i))) {
                engine_.throwError(QJSValue::TypeError,
                    QStringLiteral("Argument %1 of %2 has the wrong type.").arg(i + 1).arg(method));
                return {};
            }
            values << value;
        }
        QVariant result;
        if (m.returnMetaType().id() != QMetaType::Void)
            result = QVariant(m.returnMetaType());
        // metacall expects the return slot first, null for void, then a pointer to each argument:
        // two arguments make three entries. The pointers lead into result and values, so neither
        // may change before the call.
        std::vector<void*> argv {result.isValid() ? result.data() : nullptr};
        for (QVariant& value : values)
            argv.push_back(value.data());
        // Caught here so that these exceptions do not unwind through the engine's own frames; the
        // script gets an error it can catch itself.
        try {
            QMetaObject::metacall(target, QMetaObject::InvokeMetaMethod, m.methodIndex(), argv.data());
        } catch (const Error& e) {
            engine_.throwError(e.Description());
            return {};
        } catch (const std::exception& e) {
            engine_.throwError(QString::fromLocal8Bit(e.what()));
            return {};
        }
        return result.isValid() ? engine_.toScriptValue(result) : QJSValue();
    }
    engine_.throwError(
        QJSValue::TypeError, QStringLiteral("%1 does not take %2 arguments.").arg(method).arg(count));
    return {};
}

ScriptControl::ScriptControl()
    : bridge_(engine_)
{
    // The bridge lives as long as this control; the engine must not collect it.
    QJSEngine::setObjectOwnership(&bridge_, QJSEngine::CppOwnership);
}

void ScriptControl::setLanguage(const QString& language)
{
    // Only checks and stores nothing: "javascript" in any letter case passes, while other names,
    // the empty one included, throw 380.
    if (language.compare(QLatin1String("JavaScript"), Qt::CaseInsensitive) != 0)
        throw Error(380,
            QStringLiteral("The script language ") + language + QStringLiteral(" is not offered."),
            QStringLiteral("ScriptControl"));
}

void ScriptControl::AddObject(const QString& name, QObject* object, bool addMembers)
{
    const int index = bridge_.add(object);
    // Each method becomes a script function that passes its arguments to
    // the bridge; the bridge itself stays out of the script's names.
    const QJSValue factory = engine_.evaluate(QStringLiteral(
        "(function (bridge, index, method) {"
        "  return function () { return bridge.call(index, method, Array.prototype.slice.call(arguments)); };"
        "})"));
    const QJSValue bridge = engine_.newQObject(&bridge_);
    QJSValue holder = engine_.newObject();
    QJSValue global = engine_.globalObject();
    QSet<QString> done;
    for (const QMetaMethod& m : ownMethods(object->metaObject())) {
        const QString method = QString::fromLatin1(m.name());
        // Overloads share one function, since the bridge picks by argument count at each call.
        if (done.contains(method))
            continue;
        done.insert(method);
        const QJSValue function = factory.call({bridge, index, method});
        holder.setProperty(method, function);
        if (addMembers)
            global.setProperty(method, function);
    }
    // Set last, so with addMembers a method named like the object gives way to the object.
    global.setProperty(name, holder);
}

void ScriptControl::AddCode(const QString& code)
{
    QStringList trace;
    const QJSValue result = engine_.evaluate(code, QStringLiteral("script"), 1, &trace);
    // A thrown value need not be an Error object: throw 5 shows only in the trace, which stays
    // empty when nothing was thrown.
    if (result.isError() || !trace.isEmpty())
        throw scriptError(result);
}

QJSValue ScriptControl::Run(const QString& procedure, const QJSValueList& arguments)
{
    // This finds properties of the global object: function declarations and var are among them,
    // top-level let and const are not.
    const QJSValue function = engine_.globalObject().property(procedure);
    if (!function.isCallable())
        throw Error(438, QStringLiteral("The script has no procedure ") + procedure + u'.',
            QStringLiteral("ScriptControl"));
    // Catching inside the script tells a thrown value from a returned one.
    const QJSValue runner
        = engine_.evaluate(QStringLiteral("(function (f, args) {"
                                          "  try { return { failed: false, value: f.apply(null, args) }; }"
                                          "  catch (e) { return { failed: true, value: e }; }"
                                          "})"));
    QJSValue list = engine_.newArray(quint32(arguments.size()));
    for (int i = 0; i < arguments.size(); ++i)
        list.setProperty(quint32(i), arguments[i]);
    const QJSValue outcome = runner.call({function, list});
    // A procedure that returns an Error object has failed false here, so the object is handed back
    // as an ordinary value.
    if (outcome.property(QStringLiteral("failed")).toBool())
        throw scriptError(outcome.property(QStringLiteral("value")));
    return outcome.property(QStringLiteral("value"));
}

} // namespace kb
