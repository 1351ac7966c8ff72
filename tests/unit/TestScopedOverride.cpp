/*
 * Tests ScopedOverride, which changes the object a service lookup returns for as long as the
 * override lives, and the four seams whose fakes build on it. Overrides nest like a stack: each
 * one's end restores what was in use when it began. An override holding nullptr brings back the
 * real object. overridesEndInReverseOrder shows this on a bare type. eachSeamTakesItsFake repeats
 * it through each seam's public accessor, checking that merely constructing a fake puts it in use.
 */
#include "platform/core/ScopedOverride.h"
#include "platform/core/ScriptService.h"
#include "platform/core/UserDatabase.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/Dialogs.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeScripts.h"
#include "tests/support/FakeUserDatabase.h"

#include <QTest>

namespace {

// An empty type is enough, as the checks compare addresses only.
struct Service {};

// Each seam's fake, nested in another: the inner one is in use while it lives, a nullptr override
// inside it brings the real service back, and each end puts back what was in use before.
template <typename Fake, typename Seam> void checkNesting()
{
    // The seam's static accessor, so one body serves all four seams.
    const auto inUse = &Seam::inUse;
    const auto* real = inUse();
    // The starting object must not be a Fake, or the nesting would only compare fakes with fakes.
    QVERIFY(dynamic_cast<const Fake*>(real) == nullptr);
    {
        Fake outer;
        QCOMPARE(inUse(), &outer);
        {
            Fake inner;
            QCOMPARE(inUse(), &inner);
            {
                // A plain override of the seam's type, showing that fakes and ScopedOverride act
                // on one chain of overrides.
                ScopedOverride<typename Seam::Type> realAgain(nullptr);
                QCOMPARE(inUse(), real);
            }
            QCOMPARE(inUse(), &inner);
        }
        QCOMPARE(inUse(), &outer);
    }
    QCOMPARE(inUse(), real);
}

// Each seam names the overridden type and reads what is in use through the accessor the program
// itself calls.
struct DialogsSeam {
    using Type = DialogProvider;
    static const DialogProvider* inUse() { return Dialogs::provider(); }
};

struct DesktopSeam {
    using Type = DesktopHandler;
    static const DesktopHandler* inUse() { return Desktop::handler(); }
};

struct ScriptsSeam {
    using Type = ScriptService;
    static const ScriptService* inUse() { return &ScriptService::instance(); }
};

struct UserDatabaseSeam {
    using Type = UserDatabase;
    static const UserDatabase* inUse() { return &UserDatabase::current(); }
};

} // namespace

class TestScopedOverride : public QObject {
    Q_OBJECT
private slots:
    void overridesEndInReverseOrder();
    void eachSeamTakesItsFake();
};

void TestScopedOverride::overridesEndInReverseOrder()
{
    Service real, first, second;
    // current(real) returns the innermost non-null override, or real when there is none or a
    // nullptr override is innermost.
    const auto inUse = [&real] { return &ScopedOverride<Service>::current(real); };
    QCOMPARE(inUse(), &real);
    {
        ScopedOverride<Service> outer(&first);
        QCOMPARE(inUse(), &first);
        {
            ScopedOverride<Service> inner(&second);
            QCOMPARE(inUse(), &second);
            {
                ScopedOverride<Service> realAgain(nullptr);
                QCOMPARE(inUse(), &real);
            }
            QCOMPARE(inUse(), &second);
        }
        QCOMPARE(inUse(), &first);
    }
    QCOMPARE(inUse(), &real);
}

void TestScopedOverride::eachSeamTakesItsFake()
{
    checkNesting<FakeDialogs, DialogsSeam>();
    // A failed QCOMPARE returns only from checkNesting, so each later seam is checked only while
    // nothing has failed yet.
    if (!QTest::currentTestFailed())
        checkNesting<FakeDesktop, DesktopSeam>();
    if (!QTest::currentTestFailed())
        checkNesting<FakeScripts, ScriptsSeam>();
    if (!QTest::currentTestFailed())
        checkNesting<FakeUserDatabase, UserDatabaseSeam>();
}

QTEST_MAIN(TestScopedOverride)
#include "TestScopedOverride.moc"
