// vorlex-cli commands on provision texts: text (the reordered plain text of every provision of a collection
// file) and hash (the provision hash of texts).
#include "app/cli_collection_read.h"
#include "app/cli_command.h"
#include "collection/collection_file.h"
#include "model/plain_text.h"
#include "model/swap_triples.h"

#include <QIODevice>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace vorlex::app {
namespace {

int runText(const QStringList &args, const CliContext &ctx)
{
    const QString usage = u"text FILE"_s;
    if (args.size() != 1)
        return ctx.usageError(u"expected one FILE"_s, usage);
    const QString path = args.first();

    // Read as the plain-text export reads, but say why a file gives nothing instead of printing no lines.
    const collection::CollectionReadResult read = collection::getSavedProvisionsFromFile(path);
    if (!usableCollection(read, path, ctx))
        return ExitFailure;
    const xml::Element root = read.collection.root();
    if (root.isNull())
        return ExitOk;
    // Every provision in file order, hidden ones included; a provision without structure gives an empty line.
    QByteArray out;
    for (const xml::Element &provision : root.iter(u"provision"_s))
        out += model::createReorderedTriplePlainText(provision).plainText.toUtf8() + '\n';
    if (!ctx.writeOut(out)) {
        ctx.printError(u"cannot write to standard output"_s);
        return ExitFailure;
    }
    return ExitOk;
}

int runHash(const QStringList &args, const CliContext &ctx)
{
    const QString usage = u"hash TEXT... | hash -"_s;
    if (args.isEmpty())
        return ctx.usageError(u"expected at least one TEXT, or - for standard input"_s, usage);
    QByteArray out;
    bool stdinRead = false;
    for (const QString &arg : args) {
        QString text = arg;
        if (arg == u"-") {
            if (stdinRead)
                return ctx.usageError(u"standard input (-) can be hashed once only"_s, usage);
            stdinRead = true;
            const QByteArray bytes = ctx.in ? ctx.in->readAll() : QByteArray();
            QStringDecoder decoder(QStringDecoder::Utf8);
            text = decoder(bytes);
            if (decoder.hasError()) {
                ctx.printError(u"standard input is not valid UTF-8"_s);
                return ExitFailure;
            }
        }
        out += model::calcSHA256FromString(text).toLatin1() + '\n';
    }
    if (!ctx.writeOut(out)) {
        ctx.printError(u"cannot write to standard output"_s);
        return ExitFailure;
    }
    return ExitOk;
}

const CliRegistration registerText({u"text"_s, u"FILE"_s,
                                    u"Print the reordered plain text of every provision of FILE, one per line, in "
                                    u"file order, hidden provisions included"_s,
                                    runText});
const CliRegistration registerHash({u"hash"_s, u"TEXT... | -"_s,
                                    u"Print the provision hash of each TEXT (of standard input with -), one per line"_s,
                                    runHash});

} // namespace
} // namespace vorlex::app
