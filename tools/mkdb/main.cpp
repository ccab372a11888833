// mkdb: builds the databases of the system from their text under version
// control. The template of every unit database and the reference database are
// made by the build; sample squadron databases serve demos, tests and
// benchmarks.
//
//   mkdb --schema DIR [--force] OUT        the template database
//   mkdb --reference DIR [--force] OUT     the reference database
//   mkdb --sample N --unit CODE [--seed S] [--template FILE] [--hqref FILE]
//        [--force] OUT                     a squadron database of N members
//   mkdb --sample N --district D [...] OUT  a district database (DBD<D>.mdb)
//                                          of N members over its squadrons

#include "tools/mkdb/Builder.h"
#include "tools/mkdb/Failure.h"
#include "tools/mkdb/Sample.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

// Writes to standard error, which is where the command line tests look for messages. The text is
// passed as an argument and not as the format, so a percent sign in a path is printed as it is.
void say(const QString& text)
{
    std::fprintf(stderr, "mkdb: %s\n", qPrintable(text));
}

// Exit code 2 marks a wrong command line, as opposed to 1 for a build that failed. The result is
// returned up to main rather than exiting here.
int usageError(const QString& text)
{
    say(text);
    say(QStringLiteral("see mkdb --help"));
    return 2;
}

// Checks the command line in stages and then hands over to one builder. Usage mistakes come back
// as code 2 before a builder is called; a builder reports trouble by throwing a Failure, which
// main catches.
int run(const QCommandLineParser& args, const QCommandLineOption& schema, const QCommandLineOption& reference,
    const QCommandLineOption& sample, const QCommandLineOption& unit, const QCommandLineOption& district,
    const QCommandLineOption& seed,
    const QCommandLineOption& templateFile, const QCommandLineOption& hqref, const QCommandLineOption& force)
{
    // Adding the flags catches both faults with one test: 0 means no mode was given, 2 or 3 that
    // modes were mixed.
    const int modes = int(args.isSet(schema)) + int(args.isSet(reference)) + int(args.isSet(sample));
    if (modes != 1)
        return usageError(QStringLiteral("give exactly one of --schema, --reference and --sample"));
    if (args.positionalArguments().size() != 1)
        return usageError(QStringLiteral("give one output file"));
    const QString out = args.positionalArguments().first();
    const bool replace = args.isSet(force);
    if (args.isSet(schema)) {
        mkdb::buildTemplate(args.value(schema), out, replace);
        return 0;
    }
    if (args.isSet(reference)) {
        mkdb::buildReference(args.value(reference), out, replace);
        return 0;
    }
    bool ok = false;
    mkdb::SampleRequest request;
    request.members = args.value(sample).toInt(&ok);
    // The ok flag is needed because toInt returns 0 for text such as "ten", and 0 is itself an
    // allowed number of members.
    if (!ok || request.members < 0 || request.members > mkdb::kMaxSampleMembers)
        return usageError(QStringLiteral("--sample: \"%1\" is not a number of members from 0 to %2")
                              .arg(args.value(sample))
                              .arg(mkdb::kMaxSampleMembers));
    // Equal flags mean that both options were given or neither was; a sample is made either for
    // one unit or for one district.
    if (args.isSet(unit) == args.isSet(district))
        return usageError(QStringLiteral("--sample needs --unit CODE or --district D"));
    // Empty for a district sample, where the district number above 0 takes its place. For a unit
    // sample the district stays at its default of 0.
    request.unitCode = args.value(unit);
    if (args.isSet(district)) {
        request.district = args.value(district).toInt(&ok);
        if (!ok || request.district <= 0)
            return usageError(QStringLiteral("--district: \"%1\" is not a district number").arg(args.value(district)));
    }
    // Without the option the seed keeps the default of 1 from SampleRequest, so repeated runs
    // without a seed ask for the same sample.
    if (args.isSet(seed)) {
        request.seed = args.value(seed).toULongLong(&ok);
        if (!ok)
            return usageError(QStringLiteral("--seed: \"%1\" is not a whole number").arg(args.value(seed)));
    }
    // The defaults are looked for beside the program and not in the current folder, so the result
    // does not depend on where mkdb is started. applicationDirPath needs the QCoreApplication that
    // main has already created.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    request.templatePath = args.isSet(templateFile)
        ? args.value(templateFile)
        : programFolder.filePath(QStringLiteral("KeelbookMT.mdb"));
    request.referencePath
        = args.isSet(hqref) ? args.value(hqref) : programFolder.filePath(QStringLiteral("hqref.mdb"));
    mkdb::buildSample(request, out, replace);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the arguments are read and the program folder is asked for.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mkdb"));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Builds the template, reference and sample databases."));
    args.addHelpOption();
    const QCommandLineOption schema(
        QStringLiteral("schema"), QStringLiteral("Build the template from DIR."), QStringLiteral("DIR"));
    const QCommandLineOption reference(QStringLiteral("reference"),
        QStringLiteral("Build the reference database from DIR."), QStringLiteral("DIR"));
    const QCommandLineOption sample(QStringLiteral("sample"),
        QStringLiteral("Make a squadron database of N members."), QStringLiteral("N"));
    const QCommandLineOption unit(
        QStringLiteral("unit"), QStringLiteral("The sample's unit code."), QStringLiteral("CODE"));
    const QCommandLineOption district(QStringLiteral("district"),
        QStringLiteral("Make a district database of the district's squadrons."), QStringLiteral("D"));
    const QCommandLineOption seed(
        QStringLiteral("seed"), QStringLiteral("The sample's seed (default 1)."), QStringLiteral("S"));
    const QCommandLineOption templateFile(QStringLiteral("template"),
        QStringLiteral("The template for a sample (default: program folder)."), QStringLiteral("FILE"));
    const QCommandLineOption hqref(QStringLiteral("hqref"),
        QStringLiteral("The reference database for a sample (default: program folder)."),
        QStringLiteral("FILE"));
    const QCommandLineOption force(
        QStringLiteral("force"), QStringLiteral("Replace an existing output file."));
    args.addOptions({schema, reference, sample, unit, district, seed, templateFile, hqref, force});
    args.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("The database file to make."));
    // parse is used rather than process, which would print its own message and exit by itself.
    // This way an unknown option takes the same path as other usage errors and gives code 2.
    if (!args.parse(app.arguments()))
        return usageError(args.errorText());
    // parse does not act on the help option, so it is handled here, ahead of the checks in run
    // that would otherwise demand a mode and an output file. showHelp ends the program and does
    // not return.
    if (args.isSet(QStringLiteral("help")))
        args.showHelp(0);
    // Only Failure is turned into a message and code 1; other exceptions are not caught here.
    try {
        return run(args, schema, reference, sample, unit, district, seed, templateFile, hqref, force);
    } catch (const mkdb::Failure& failure) {
        say(failure.message());
        return 1;
    }
}
