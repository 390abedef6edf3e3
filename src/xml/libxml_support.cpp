/*
 * Sets up libxml2 once per process, captures libxml2 errors per call, and filters text before it
 * goes to libxml2. ensureInitialised makes external entity loads fail and discards default error
 * output. ErrorGuard calls it, swaps in its own handlers for its lifetime and records only the
 * first error-level diagnostic. Each guard restores the handlers it found, so guards can nest as
 * long as they are destroyed in reverse order. toXmlUtf8 returns UTF-8, dropping code units that
 * fail its checks.
 */
#include "xml/libxml_support.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <mutex>

namespace vorlex::xml::detail {

namespace {

// Returning null makes every external entity or DTD load fail, so parsing reads nothing beyond the
// given input.
xmlParserInputPtr refuseExternalEntity(const char *, const char *, xmlParserCtxtPtr)
{
    return nullptr;
}

void silentGeneric(void *, const char *, ...) {}

} // namespace

void ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternalEntity);
        xmlSetGenericErrorFunc(nullptr, silentGeneric);
        xmlSetStructuredErrorFunc(nullptr, nullptr);
    });
}

ErrorGuard::ErrorGuard()
{
    ensureInitialised();
    // The previous handlers are saved so the destructor can put them back, which lets an inner
    // guard leave an outer one working.
    m_oldStructured = xmlStructuredError;
    m_oldStructuredContext = xmlStructuredErrorContext;
    m_oldGeneric = xmlGenericError;
    m_oldGenericContext = xmlGenericErrorContext;
    xmlSetStructuredErrorFunc(this, &ErrorGuard::structuredHandler);
    xmlSetGenericErrorFunc(this, &ErrorGuard::genericHandler);
}

ErrorGuard::~ErrorGuard()
{
    xmlSetStructuredErrorFunc(m_oldStructuredContext, m_oldStructured);
    xmlSetGenericErrorFunc(m_oldGenericContext, m_oldGeneric);
}

void ErrorGuard::structuredHandler(void *userData, xmlErrorPtr error)
{
    auto *self = static_cast<ErrorGuard *>(userData);
    // Warnings are ignored, and once an error is recorded later ones cannot overwrite it, so the
    // message describes the first failure.
    if (!self || !error || self->m_hasError || error->level < XML_ERR_ERROR)
        return;
    self->m_hasError = true;
    self->m_line = error->line;
    self->m_column = error->int2;
    self->m_message = error->message ? QString::fromUtf8(error->message).trimmed() : QStringLiteral("unknown error");
}

void ErrorGuard::genericHandler(void *, const char *, ...)
{
    // Messages that bypass the structured channel (a few XPath diagnostics) are dropped: the caller
    // reports the failure itself.
}

QByteArray toXmlUtf8(const QString &s)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(s.utf16());
    const qsizetype n = s.size();
    bool clean = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        // Tab, LF and CR pass, as do ordinary BMP characters below U+D800. Anything else gets a
        // closer look: a well-formed surrogate pair and U+E000 to U+FFFD are accepted, while lone
        // surrogates, NUL, other controls, U+FFFE and U+FFFF force the filtering pass.
        if (c < 0x20 ? (c != 0x9 && c != 0xA && c != 0xD) : (c >= 0xD800 || c == 0)) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                ++i;
                continue;
            }
            if (c >= 0xE000 && c <= 0xFFFD)
                continue;
            clean = false;
            break;
        }
    }
    // The common case converts directly without building a copy.
    if (clean)
        return s.toUtf8();
    QString filtered;
    filtered.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        // A high surrogate is kept only together with a following low one; an unpaired high
        // surrogate is dropped.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                filtered.append(QChar(c));
                filtered.append(QChar(p[i + 1]));
                ++i;
            }
            continue;
        }
        if (isXmlChar(c))
            filtered.append(QChar(c));
    }
    return filtered.toUtf8();
}

} // namespace vorlex::xml::detail
