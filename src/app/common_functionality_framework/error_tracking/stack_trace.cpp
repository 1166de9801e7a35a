/*
 * Captures the current call stack as text and later parses such text into JSON frames. The text
 * form joins the two halves: capture() writes lines in the system's symbol format or as bare
 * addresses, and frames() recognises both. Where the platform has no backtrace support, capture()
 * returns empty text, from which frames() makes an empty list.
 */
#include "common_functionality_framework/error_tracking/stack_trace.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstdlib>
#include <memory>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define TAVRIX_HAS_BACKTRACE 1
#endif
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define TAVRIX_HAS_DEMANGLE 1
#endif

namespace {
QString demangled(const QString &name)
{
#ifdef TAVRIX_HAS_DEMANGLE
    const QByteArray raw = name.toLatin1();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter. "_Z3foov" becomes
    // "foo()"; a plain C name such as "main" fails with a non-zero status and is returned
    // unchanged.
    std::unique_ptr<char, decltype(&std::free)> out(
        abi::__cxa_demangle(raw.constData(), nullptr, nullptr, &status), &std::free);
    if (status == 0 && out) {
        return QString::fromUtf8(out.get());
    }
#endif
    return name;
}
} // namespace

QString StackTrace::capture(int skip)
{
#ifdef TAVRIX_HAS_BACKTRACE
    // Deeper stacks are cut at 64 frames, losing the outermost ones.
    constexpr int maxFrames = 64;
    void *addresses[maxFrames];
    const int count = ::backtrace(addresses, maxFrames);
    if (count <= 0) {
        return {};
    }
    // The strings live in the same block as the array, so freeing the array frees them all. The
    // call returns null when memory is short, and the loop then writes addresses alone.
    std::unique_ptr<char *, decltype(&std::free)> symbols(::backtrace_symbols(addresses, count), &std::free);
    QStringList lines;
    // Index 0 is this function; with a skip of 1 the first line comes from index 2.
    for (int i = 1 + std::max(skip, 0); i < count; ++i) {
        if (symbols) {
            lines.append(QString::fromLocal8Bit(symbols.get()[i]));
        } else {
            // This is the form addressLine in frames() reads back.
            lines.append(QStringLiteral("[0x%1]").arg(reinterpret_cast<quintptr>(addresses[i]), 0, 16));
        }
    }
    return lines.join(QLatin1Char('\n'));
#else
    Q_UNUSED(skip);
    return {};
#endif
}

nlohmann::ordered_json StackTrace::frames(const QString &text)
{
    // "app(_Z3foov+0x1f) [0x55d0c3]" gives module "app", function "_Z3foov" and address
    // "0x55d0c3". The function may be empty, as in "app(+0x1f) [0x55d0c3]", and is then reported
    // as "?".
    static const QRegularExpression symbolLine(
        QStringLiteral("^(?<module>[^(\\[]*)\\((?<function>[^+)]*)(\\+(?<offset>0x[0-9a-fA-F]+))?\\)\\s*"
                       "\\[(?<address>0x[0-9a-fA-F]+)\\]$"));
    static const QRegularExpression addressLine(QStringLiteral("^\\[(?<address>0x[0-9a-fA-F]+)\\]$"));
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The protocol lists the outermost frame first.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (line.isEmpty()) {
            continue;
        }
        nlohmann::ordered_json frame = nlohmann::ordered_json::object();
        if (const auto m = symbolLine.match(line); m.hasMatch()) {
            const QString function = m.captured(QStringLiteral("function"));
            frame["function"]
                = (function.isEmpty() ? QStringLiteral("?") : demangled(function)).toStdString();
            if (const QString module = m.captured(QStringLiteral("module")).trimmed(); !module.isEmpty()) {
                frame["package"] = module.toStdString();
            }
            frame["instruction_addr"] = m.captured(QStringLiteral("address")).toStdString();
        } else if (const auto a = addressLine.match(line); a.hasMatch()) {
            frame["function"] = "?";
            frame["instruction_addr"] = a.captured(QStringLiteral("address")).toStdString();
        } else {
            frame["function"] = line.toStdString();
        }
        out.push_back(std::move(frame));
    }
    return out;
}
