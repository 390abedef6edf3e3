/*
 * Holds the command table that the static CliRegistration objects fill before main runs, plus the
 * helpers every command shares: output that resumes after partial writes, error and usage lines on
 * stderr, and a small option splitter. parseCliArgs fills a CliParsedArgs whose has and value look
 * options up by their exact spelling, so "-o" and "--output" stay separate entries and a command
 * that accepts both must query both.
 */
#include "app/cli_command.h"

#include <QIODevice>

namespace vorlex::app {

namespace {
std::vector<CliCommand> &registry()
{
    // A function-local static is built on first call, so CliRegistration objects in other files
    // can register during static initialisation without depending on the order in which
    // translation units initialise.
    static std::vector<CliCommand> commands;
    return commands;
}
} // namespace

bool registerCliCommand(CliCommand command)
{
    // Appends without comparing names, so a second command with the same name is kept as well.
    registry().push_back(std::move(command));
    return true;
}

const std::vector<CliCommand> &cliCommands()
{
    return registry();
}

bool CliContext::writeOut(const QByteArray &bytes) const
{
    // With no output device nothing is written and the call fails; empty bytes succeed without any
    // write.
    if (!out)
        return false;
    qint64 written = 0;
    while (written < bytes.size()) {
        // QIODevice::write may accept only part of the buffer, so the loop resumes at the offset;
        // a zero or negative count ends it with false so it cannot spin.
        const qint64 n = out->write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

void CliContext::printLine(const QString &text) const
{
    // The result of writeOut is dropped; callers get no report of a failed line.
    writeOut(text.toUtf8() + '\n');
}

void CliContext::printError(const QString &message) const
{
    // Without an error device the message is dropped.
    if (err)
        err->write(QByteArray("vorlex-cli: ") + message.toUtf8() + '\n');
}

int CliContext::usageError(const QString &message, const QString &usage) const
{
    printError(message);
    if (err)
        err->write(QByteArray("usage: vorlex-cli ") + usage.toUtf8() + '\n');
    return ExitUsage;
}

bool CliParsedArgs::has(const QString &name) const
{
    for (const auto &[n, v] : options) {
        if (n == name)
            return true;
    }
    return false;
}

QString CliParsedArgs::value(const QString &name, const QString &defaultValue) const
{
    // The last occurrence wins, as with most command-line tools.
    QString result = defaultValue;
    // Example: options [(-o, a), (-o, b)] give "b"; a name that never occurs gives defaultValue.
    for (const auto &[n, v] : options) {
        if (n == name)
            result = v;
    }
    return result;
}

bool parseCliArgs(const QStringList &args, const std::vector<CliOptionSpec> &specs, CliParsedArgs *parsed,
                  QString *message)
{
    auto findSpec = [&](const QString &name) -> const CliOptionSpec * {
        for (const CliOptionSpec &s : specs) {
            if (s.name == name)
                return &s;
        }
        return nullptr;
    };
    bool onlyPositional = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // A lone "-" and anything not starting with '-' are positional. After "--" every argument
        // is positional, even one such as "-o".
        if (onlyPositional || a == u"-" || !a.startsWith(u'-')) {
            parsed->positional.append(a);
            continue;
        }
        if (a == u"--") {
            onlyPositional = true;
            continue;
        }
        QString name = a;
        QString inlineValue;
        bool hasInlineValue = false;
        // Only double-dash options split at '=': "--output=a.txt" becomes name "--output" with
        // value "a.txt", while "-o=a.txt" is looked up whole and fails as unknown.
        if (a.startsWith(u"--")) {
            const qsizetype eq = a.indexOf(u'=');
            if (eq > 0) {
                name = a.left(eq);
                inlineValue = a.mid(eq + 1);
                hasInlineValue = true;
            }
        }
        const CliOptionSpec *spec = findSpec(name);
        if (!spec) {
            *message = QStringLiteral("unknown option \"%1\"").arg(a);
            return false;
        }
        if (!spec->takesValue) {
            if (hasInlineValue) {
                *message = QStringLiteral("option \"%1\" takes no value").arg(name);
                return false;
            }
            parsed->options.append({name, QString()});
            continue;
        }
        if (hasInlineValue) {
            parsed->options.append({name, inlineValue});
            continue;
        }
        // A value-taking option as the last argument has nothing left to consume.
        if (i + 1 >= args.size()) {
            *message = QStringLiteral("option \"%1\" needs a value").arg(name);
            return false;
        }
        // The next argument is consumed as the value even when it starts with '-', so "-o -x" sets
        // -o to "-x".
        parsed->options.append({name, args.at(++i)});
    }
    return true;
}

} // namespace vorlex::app
