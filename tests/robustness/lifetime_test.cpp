// Whatever a script leaves behind goes with its engine: the queries create one engine each, so
// anything that outlives it is lost for good, ten thousand times over in a long session.
#include "support.h"

#include "vbscript/object.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace robustness;

namespace {

// A host object that counts its live instances; scripts can hang it anywhere.
class Counted : public vbs::Object
{
public:
    Counted() { ++live; }
    ~Counted() override { --live; }
    QString typeName() const override { return u"Counted"_s; }
    int memberId(QStringView) override { return vbs::kNoMember; }
    vbs::Value invoke(int, vbs::CallKind, std::span<vbs::Value>) override { return {}; }
    static inline int live = 0;
};

TEST(Lifetime, WhatAScriptHoldsGoesWithTheEngine)
{
    const QString kNode = u"Class Node\r\n  Public other, payload\r\nEnd Class\r\n"_s;
    struct Case
    {
        const char *name;
        QString code;
    } cases[] = {
        {"a global", u"Set keep = Host\r\n"_s},
        {"an object pointing at itself",
         kNode + u"Set a = New Node\r\nSet a.other = a\r\nSet a.payload = Host\r\n"_s},
        {"two objects pointing at each other",
         kNode
             + u"Sub Make()\r\n  Dim a, b\r\n  Set a = New Node : Set b = New Node\r\n"
               u"  Set a.other = b : Set b.other = a\r\n  Set a.payload = Host\r\nEnd Sub\r\n"
               u"Make\r\n"_s},
        {"an array holding itself through an object",
         kNode + u"Set a = New Node\r\na.other = Array(a, Host)\r\n"_s},
        {"a dictionary holding itself",
         u"Set d = CreateObject(\"Scripting.Dictionary\")\r\nd.Add \"me\", d\r\n"
         u"d.Add \"host\", Host\r\n"_s},
        {"a dictionary holding itself, made by a Class_Terminate as the engine goes",
         u"Class Maker\r\n  Private Sub Class_Terminate()\r\n"
         u"    Set d2 = CreateObject(\"Scripting.Dictionary\")\r\n"
         u"    d2.Add \"me\", d2 : d2.Add \"host\", Host\r\n  End Sub\r\nEnd Class\r\n"
         u"Set d = CreateObject(\"Scripting.Dictionary\")\r\n"
         u"d.Add \"maker\", New Maker : d.Add \"me\", d\r\n"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            vbs::Engine engine;
            engine.addObject(u"Host"_s, vbs::Ptr<vbs::Object>(new Counted));
            const Outcome o = attempt([&] { engine.addCode(c.code); });
            ASSERT_TRUE(o.ok()) << describe(o);
            EXPECT_EQ(Counted::live, 1);
        }
        EXPECT_EQ(Counted::live, 0) << "the host object outlived its engine";
        Counted::live = 0;
    }
}

} // namespace
