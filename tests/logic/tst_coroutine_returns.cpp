/*
 * Guards against coroutines that give away a value they only borrow, with a run-time test of
 * copyOf() and a text scan of the program's sources. For a co_return with a value, operands()
 * picks the parts of the expression that could be lvalues, and borrowed() gives the reason to
 * refuse one, or an empty string. To tell a coroutine's own names from outside ones, it searches
 * the text that enclosingFunction() cuts out. All this is pattern matching and not parsing, so it
 * relies on the layout of the sources, such as definitions starting at the left margin.
 */
#include "logic/copy_of.h"
#include "support/wait_for.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace {

// The text of the function around `at`: from the last line that starts a
// definition at the left margin up to `at`.
QString enclosingFunction(const QString &source, qsizetype at)
{
    // Matches a line with a letter or underscore in its first column and a "(" with no ";" before
    // it. "Task<X> A::f(Row given)" fits, while indented statements and a closing brace do not.
    static const QRegularExpression definitionStart(QStringLiteral("^[A-Za-z_][^;]*\\("));
    qsizetype lineStart = source.lastIndexOf(QLatin1Char('\n'), at);
    // The loop must stop at 0, since lastIndexOf() takes a start of -1 as the last character and
    // the search would begin again from the end.
    while (lineStart > 0) {
        const qsizetype previous = source.lastIndexOf(QLatin1Char('\n'), lineStart - 1);
        const QString line = source.mid(previous + 1, lineStart - previous - 1);
        // Moved up before the line is tested, so that the matching line, with its parameters, is
        // part of the result.
        lineStart = previous;
        if (definitionStart.match(line).hasMatch()) {
            break;
        }
    }
    // When no definition was found lineStart can be -1, and the text then begins at the top of the
    // source.
    return source.mid(qMax<qsizetype>(lineStart, 0), at - qMax<qsizetype>(lineStart, 0));
}

// The text given here ends before the co_return; otherwise "co_return local;" would itself look
// like a declaration of local.
bool declaredIn(const QString &text, const QString &name)
{
    const QString quoted = QRegularExpression::escape(name);
    // Needs the end of a type before the name and a fitting sign after it: "Row given)" matches as
    // a parameter, "auto local =" as a variable, and the colon allows for a range-based for.
    const QRegularExpression declaration(
        QStringLiteral("[\\w>&*)]\\s+") + quoted + QStringLiteral("\\s*[=;({,)\\[:]"));
    // A name in a lambda's capture list, as in [this, id], counts as declared too.
    const QRegularExpression captured(
        QStringLiteral("\\[[^\\]]*\\b") + quoted + QStringLiteral("\\b[^\\]]*\\]"));
    return declaration.match(text).hasMatch() || captured.match(text).hasMatch();
}

// A constant may be returned by name because a const object cannot be moved out of, only copied.
// The multiline option lets ^ match at each line, so only constants at the left margin are found.
bool fileConstant(const QString &source, const QString &name)
{
    const QRegularExpression constant(QStringLiteral("^(static )?(const|constexpr) [^;(]*\\b")
            + QRegularExpression::escape(name) + QStringLiteral("\\s*[=({]"),
        QRegularExpression::MultilineOption);
    return constant.match(source).hasMatch();
}

// Why one operand of a co_return would hand QCoro an lvalue that outlives
// the coroutine (which QCoro 0.8 then moves from); empty when it does not.
QString borrowed(const QString &operand, const QString &function, const QString &source)
{
    static const QRegularExpression explicitForm(QStringLiteral("^(co_await\\b|std::move\\(|copyOf\\()"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_]\\w*$"));
    static const QRegularExpression memberChain(QStringLiteral("^([A-Za-z_]\\w*)(\\.[A-Za-z_]\\w*)+$"));
    // These calls commonly return a reference into their object, so the result can still be an
    // lvalue. Other calls are taken to return a temporary.
    static const QRegularExpression referenceAccessor(
        QStringLiteral("(\\.|->)(value|first|last|front|back|at)\\(\\)$"));
    static const QRegularExpression literalWord(QStringLiteral("^(true|false|nullptr)$"));
    // Parentheses are not allowed for, so "row->shift" matches but a call such as "row->make()"
    // does not.
    static const QRegularExpression pointerMember(QStringLiteral("^[\\w.]*->[\\w.>-]*$"));
    // Has to come first: "co_await list.first()" would otherwise be refused by the accessor
    // pattern.
    if (explicitForm.match(operand).hasMatch()) {
        return {};
    }
    if (operand.startsWith(QLatin1Char('*')) || operand.startsWith(QLatin1String("this->"))) {
        return QStringLiteral("dereferences a value it does not own");
    }
    if (operand.endsWith(QLatin1Char(']'))) {
        return QStringLiteral("returns an element of a container");
    }
    if (referenceAccessor.match(operand).hasMatch()) {
        return QStringLiteral("returns what an accessor refers to");
    }
    if (pointerMember.match(operand).hasMatch()) {
        return QStringLiteral("returns a member reached through a pointer");
    }
    // The first name decides for the whole chain: "given.id" passes because given is a parameter
    // of the coroutine.
    if (const auto chain = memberChain.match(operand); chain.hasMatch()) {
        return declaredIn(function, chain.captured(1))
            ? QString()
            : QStringLiteral("returns a member of an outside object");
    }
    if (name.match(operand).hasMatch() && !literalWord.match(operand).hasMatch()) {
        // Tested before the search for a declaration, so a name with this prefix is refused even
        // if the function declares it.
        if (operand.startsWith(QLatin1String("m_"))) {
            return QStringLiteral("returns a member");
        }
        return declaredIn(function, operand) || fileConstant(source, operand)
            ? QString()
            : QStringLiteral("returns a name that is not the coroutine's own");
    }
    return {};
}

// The operands a co_return expression may yield as an lvalue: both
// branches of a conditional whose branches are both lvalues (otherwise the
// conditional is a temporary already), else the expression itself.
QStringList operands(const QString &expression)
{
    // A name, optionally after "this->" or "*", with any number of members and at most one index
    // at the end. A call does not match.
    static const QRegularExpression lvalue(
        QStringLiteral("^(this->|\\*)?[A-Za-z_]\\w*((\\.|->)[A-Za-z_]\\w*)*(\\[[^\\]]*\\])?$"));
    // Only a "?" and a ":" outside all brackets can belong to the outer conditional, so the colon
    // in a braced or nested part is passed over.
    int depth = 0;
    qsizetype question = -1;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression.at(i);
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            --depth;
        } else if (depth == 0 && c == QLatin1Char('?') && question < 0) {
            question = i;
        } else if (depth == 0 && c == QLatin1Char(':') && question >= 0 && colon < 0
            && expression.mid(i, 2) != QLatin1String("::")
            && (i == 0 || expression.at(i - 1) != QLatin1Char(':'))) {
            // Both colons of a "::" are skipped, the first by looking ahead and the second by
            // looking back, so "ok ? A::b : c" is split at the last colon.
            colon = i;
        }
    }
    if (question < 0 || colon < 0) {
        return {expression};
    }
    const QStringList branches {
        expression.mid(question + 1, colon - question - 1).trimmed(), expression.mid(colon + 1).trimmed()};
    for (const QString &branch : branches) {
        if (!lvalue.match(branch).hasMatch()) {
            // An empty list means there is nothing to check: "ok ? *m_value : Json()" ends here,
            // while "ok ? *m_value : local" gives two operands.
            return {};
        }
    }
    return branches;
}

struct Holder
{
    std::shared_ptr<QString> kept = std::make_shared<QString>(QStringLiteral("kept"));

    // *kept is an lvalue that belongs to the holder; the copy is what goes into the result.
    QCoro::Task<std::optional<QString>> returnCopy() { co_return copyOf(*kept); }
};

} // namespace

// QCoro 0.8 moves out of an lvalue given to co_return, so returning a
// member or a shared row empties it for everyone else. Every co_return in
// the program returns its own value, an explicit copy or an explicit move.
class CoroutineReturnsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anExplicitCopyLeavesTheSourceAsItWas()
    {
        Holder holder;
        QCOMPARE(TestWait::waitFor(holder.returnCopy()), std::optional<QString>(QStringLiteral("kept")));
        // The second call is the telling one: had the first moved the string out, this one would
        // return an empty text.
        QCOMPARE(TestWait::waitFor(holder.returnCopy()), std::optional<QString>(QStringLiteral("kept")));
        QCOMPARE(*holder.kept, QStringLiteral("kept"));
    }

    void theRuleRecognisesBorrowedValues_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("refused");
        // The sample coroutine owns just two names, the parameter given and the local variable
        // local. Names such as loaded or cachedQr therefore count as foreign.
        const QString body = QStringLiteral("Task<X> A::f(Row given)\n{\n    const auto local = g();\n");
        QTest::newRow("through a shared pointer") << body << QStringLiteral("*loaded") << true;
        QTest::newRow("a member") << body << QStringLiteral("m_cache") << true;
        QTest::newRow("a member without prefix") << body << QStringLiteral("cachedQr") << true;
        QTest::newRow("a member of a row it holds") << body << QStringLiteral("row->shift") << true;
        QTest::newRow("an element") << body << QStringLiteral("m_list[0]") << true;
        QTest::newRow("a reference accessor") << body << QStringLiteral("local.first()") << true;
        QTest::newRow("a conditional branch") << body << QStringLiteral("ok ? *m_value : local") << true;
        QTest::newRow("a conditional of a temporary")
            << body << QStringLiteral("ok ? *m_value : Json()") << false;
        // The arrow is inside a larger expression, which must not be taken for a member reached
        // through a pointer.
        QTest::newRow("a braced value") << body << QStringLiteral("Json {{\"at\", when->toUTC()}}") << false;
        QTest::newRow("its own local") << body << QStringLiteral("local") << false;
        QTest::newRow("its own parameter") << body << QStringLiteral("given") << false;
        QTest::newRow("a member of its local") << body << QStringLiteral("given.id") << false;
        QTest::newRow("an explicit copy") << body << QStringLiteral("copyOf(*loaded)") << false;
        QTest::newRow("an explicit move") << body << QStringLiteral("std::move(*outcome)") << false;
        QTest::newRow("a call") << body << QStringLiteral("make(local)") << false;
        QTest::newRow("an awaited value") << body << QStringLiteral("co_await read()") << false;
    }

    void theRuleRecognisesBorrowedValues()
    {
        QFETCH(QString, function);
        QFETCH(QString, expression);
        QFETCH(bool, refused);
        bool any = false;
        for (const QString &operand : operands(expression)) {
            // One refused operand is enough to refuse the expression. The sample also serves as
            // the whole source, and it has no constant at the left margin.
            any = any || !borrowed(operand, function, function).isEmpty();
        }
        QCOMPARE(any, refused);
    }

    void noCoroutineReturnsABorrowedValue()
    {
        // A bare "co_return;" does not match, as it returns nothing. The expression may run over
        // several lines and ends at the first semicolon.
        static const QRegularExpression statement(QStringLiteral("\\bco_return\\s+([^;]+);"));
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        QStringList found;
        int scanned = 0;
        QDirIterator files(QStringLiteral(TAVRIX_SOURCE_DIR),
            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            // Keeps a co_return in a line comment from being counted. The line breaks stay, so
            // reported line numbers still fit the file, and the blank required before the slashes
            // spares an address inside a string.
            static const QRegularExpression comment(
                QStringLiteral("(^|[ \\t])//[^\\n]*"), QRegularExpression::MultilineOption);
            const QString source = QString::fromUtf8(file.readAll()).replace(comment, QString());
            auto matches = statement.globalMatch(source);
            while (matches.hasNext()) {
                const auto match = matches.next();
                ++scanned;
                // Joins a wrapped expression into one line, as the patterns of operands() and
                // borrowed() expect.
                const QString expression = match.captured(1).replace(blanks, QStringLiteral(" ")).trimmed();
                const QString function = enclosingFunction(source, match.capturedStart());
                for (const QString &operand : operands(expression)) {
                    const QString why = borrowed(operand, function, source);
                    if (!why.isEmpty()) {
                        const qsizetype line
                            = source.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
                        found.append(
                            QStringLiteral("%1:%2: co_return %3 (%4; return copyOf(...) or std::move(...))")
                                .arg(path)
                                .arg(line)
                                .arg(expression, why));
                    }
                }
            }
        }
        // With a wrong or empty source folder nothing would be found and the next check would pass
        // without having tested anything.
        QVERIFY2(scanned > 100, "the program's sources were not found");
        // Findings are collected first, so that one run lists them all.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(CoroutineReturnsTest)
#include "tst_coroutine_returns.moc"
