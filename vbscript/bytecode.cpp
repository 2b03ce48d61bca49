#include "bytecode.h"

#include <QStringBuilder>

namespace vbs {

namespace {

struct OpInfo
{
    const char *name;
    int words;
    const char *meaning;
};

constexpr OpInfo kOps[] = {
#define VBS_OP(name, words, meaning) {#name, words, meaning},
#include "vbscript/opcodes.def"
#undef VBS_OP
};

} // namespace

const char *opName(Opc op)
{
    return kOps[static_cast<size_t>(op)].name;
}

QString disassemble(const Code &code)
{
    QString out;
    for (size_t i = 0; i < code.ins.size();) {
        const Ins &in = code.ins[i];
        const OpInfo &info = kOps[static_cast<size_t>(in.op)];
        out += QString::number(i).rightJustified(5) % u"  "
            % QString::fromLatin1(info.name).leftJustified(10) % u" x=" % QString::number(in.x)
            % u" a=" % QString::number(in.a) % u" b=" % QString::number(in.b) % u" c="
            % QString::number(in.c);
        if (info.words == 2 && i + 1 < code.ins.size())
            out += u" ext=" % QString::number(code.ins[i + 1].bx());
        out += u"    ; " % QString::fromLatin1(info.meaning) % u'\n';
        i += static_cast<size_t>(info.words);
    }
    return out;
}

} // namespace vbs
