// owl2vowl -file IN.rdf -output OUT.json: converts an OWL ontology in RDF/XML into the VOWL JSON that the
// ontology viewer reads. Failures go to standard error with exit code 1, and no output file is written.
#include "vowl_builder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fputs(qPrintable(QStringLiteral("owl2vowl: ") + message + u'\n'), stderr);
    return 1;
}

const char usage[] = "usage: owl2vowl -file INPUT.rdf -output OUTPUT.json\n";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QString input, output;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"-h" || arg == u"--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if ((arg == u"-file" || arg == u"-output") && i + 1 < args.size()) {
            (arg == u"-file" ? input : output) = args[++i];
            continue;
        }
        std::fputs(usage, stderr);
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(arg));
    }
    if (input.isEmpty() || output.isEmpty()) {
        std::fputs(usage, stderr);
        return fail(QStringLiteral("both -file and -output are required"));
    }

    QFile in(input);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(input, in.errorString()));
    // The file is mapped rather than copied into memory; a file that cannot be mapped is read.
    QByteArray rdf;
    const qint64 size = in.size();
    if (uchar *mapped = size > 0 ? in.map(0, size) : nullptr) {
        rdf = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size));
    } else {
        rdf = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return fail(QStringLiteral("cannot read %1: %2").arg(input, in.errorString()));
    }

    const vorlex::owl2vowl::CompactReadResult read = vorlex::owl2vowl::readRdfXmlCompact(rdf);
    if (!read.graph)
        return fail(QStringLiteral("%1 is not well-formed RDF/XML: %2").arg(input, read.error));

    // QSaveFile leaves no partial file behind when writing fails.
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(output, out.errorString()));
    const bool written = vorlex::owl2vowl::writeVowlJson(
        *read.graph, [&out](const QByteArray &piece) { return out.write(piece) == piece.size(); });
    if (!written || !out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(output, out.errorString()));
    return 0;
}
