#include "vbscript/objects/xmldom.h"

#include "vbscript/bytes.h"
#include "vbscript/datetime.h"
#include "vbscript/messages.h"
#include "vbscript/objects/builtin.h"
#include "vbscript/objects/fileinfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <unordered_set>
#include <vector>

namespace vbs {

using namespace builtin;
using namespace Qt::StringLiterals;

namespace {

// The status the original's parser and converters report (E_FAIL), and its parse errors.
constexpr int32_t kFailed = static_cast<int32_t>(0x80004005u);
constexpr int32_t kParseFailed = static_cast<int32_t>(0xC00CE504u);
constexpr int32_t kNoRootElement = static_cast<int32_t>(0xC00CE558u);
constexpr int32_t kObjectNotFound = static_cast<int32_t>(0x800C0006u);
// A document larger than this is not read: it would be an attack, not a script's data.
constexpr qint64 kMaxLoad = qint64(64) << 20;
// XPath expressions and trees deeper than this are refused rather than walked.
constexpr int kMaxDepth = 512;

[[noreturn]] void fail(int32_t number, const QString &english, const QString &japanese)
{
    ScriptError e = ScriptError::runtime(number, japaneseMessages() ? japanese : english);
    e.source = u"XMLDOM"_s;
    throw e;
}

[[noreturn]] void notSupported()
{
    raise(err::NoSuchMember);
}

enum class NodeKind : uint8_t {
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    Pi = 7,
    Comment = 8,
    Document = 9,
};

// The data types an element's typed value knows; "bin.hex" and "bin.base64" hold bytes.
enum class DataType : uint8_t {
    None,
    String,
    BinHex,
    BinBase64,
    Int,
    Short,
    Byte,
    Single,
    Double,
    Currency,
    Boolean,
    Date,
    DateTime,
};

bool dataTypeByName(const QString &given, DataType &out)
{
    static const std::pair<const char16_t *, DataType> names[] = {
        {u"string", DataType::String},
        {u"char", DataType::String},
        {u"uuid", DataType::String},
        {u"uri", DataType::String},
        {u"id", DataType::String},
        {u"idref", DataType::String},
        {u"idrefs", DataType::String},
        {u"entity", DataType::String},
        {u"entities", DataType::String},
        {u"nmtoken", DataType::String},
        {u"nmtokens", DataType::String},
        {u"notation", DataType::String},
        {u"enumeration", DataType::String},
        {u"bin.hex", DataType::BinHex},
        {u"bin.base64", DataType::BinBase64},
        {u"int", DataType::Int},
        {u"i4", DataType::Int},
        {u"ui2", DataType::Int},
        {u"i2", DataType::Short},
        {u"i1", DataType::Short},
        {u"ui1", DataType::Byte},
        {u"r4", DataType::Single},
        {u"r8", DataType::Double},
        {u"float", DataType::Double},
        {u"number", DataType::Double},
        {u"ui4", DataType::Double},
        {u"i8", DataType::Double},
        {u"ui8", DataType::Double},
        {u"fixed.14.4", DataType::Currency},
        {u"boolean", DataType::Boolean},
        {u"date", DataType::Date},
        {u"datetime", DataType::DateTime},
        {u"datetime.tz", DataType::DateTime},
        {u"time", DataType::DateTime},
        {u"time.tz", DataType::DateTime},
    };
    const QString n = given.trimmed().toLower();
    for (const auto &[name, type] : names)
        if (n == QStringView(name)) {
            out = type;
            return true;
        }
    return false;
}

[[noreturn]] void badTypedValue(const QString &text, const QString &type)
{
    fail(kFailed, u"Error parsing '%1' as %2 datatype."_s.arg(text, type),
         u"'%1' を %2 データ型として解析中にエラーが発生しました。"_s.arg(text, type));
}

QString hexOf(const bytes::View &b)
{
    static const char16_t digits[] = u"0123456789abcdef";
    QString s(b.size() * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(s.data());
    for (qsizetype i = 0; i < b.size(); ++i) {
        out[2 * i] = digits[b[i] >> 4];
        out[2 * i + 1] = digits[b[i] & 0xF];
    }
    return s;
}

// The original breaks its base64 text into lines of 72 characters with a line feed.
QString base64Of(const bytes::View &b)
{
    const QByteArray all = b.toByteArray().toBase64();
    QString s;
    s.reserve(all.size() + all.size() / 72);
    for (qsizetype at = 0; at < all.size(); at += 72) {
        if (at > 0)
            s += u'\n';
        s += QLatin1StringView(all.mid(at, 72));
    }
    return s;
}

QByteArray withoutBlanks(const QString &text)
{
    QByteArray b;
    b.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            b += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x01';
    return b;
}

bool hexDigits(const QByteArray &b)
{
    return std::all_of(b.begin(), b.end(), [](char c) { return std::isxdigit(uchar(c)) != 0; });
}

// "2024-01-31", "2024-01-31T12:30:00" (a fraction and a zone are read past), "12:30:00".
bool isoDate(const QString &text, bool withTime, double &serial)
{
    const QString t = text.trimmed();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    QString date = t, time;
    if (const qsizetype at = t.indexOf(u'T'); at >= 0) {
        date = t.left(at);
        time = t.mid(at + 1);
    } else if (t.contains(u':') && !t.contains(u'-')) {
        date.clear();
        time = t;
    }
    double day = 0;
    if (!date.isEmpty()) {
        const QStringList p = date.split(u'-');
        bool ok1 = false, ok2 = false, ok3 = false;
        if (p.size() != 3)
            return false;
        y = p[0].toInt(&ok1);
        mo = p[1].toInt(&ok2);
        d = p[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3 || !datetime::fromDate(y, mo, d, day))
            return false;
    }
    double part = 0;
    if (!time.isEmpty()) {
        if (!withTime)
            return false;
        const qsizetype end = time.indexOf(QRegularExpression(u"[.Z+-]"_s));
        const QStringList p = (end >= 0 ? time.left(end) : time).split(u':');
        bool ok1 = false, ok2 = false, ok3 = p.size() < 3;
        if (p.size() < 2 || p.size() > 3)
            return false;
        h = p[0].toInt(&ok1);
        mi = p[1].toInt(&ok2);
        if (p.size() == 3)
            s = p[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
            return false;
        part = datetime::fromTime(h, mi, s);
    }
    serial = datetime::combine(day, part);
    return true;
}

class XmlDocument;

class XmlNode : public BuiltinObject
{
public:
    XmlNode(NodeKind kind, QString name)
        : kind_(kind)
        , name_(std::move(name))
    { }
    ~XmlNode() override
    {
        for (const auto &c : children_)
            c->parent_ = nullptr;
        for (const auto &a : attributes_)
            a->parent_ = nullptr;
    }
    QString typeName() const override;

    NodeKind kind() const { return kind_; }
    const QString &name() const { return name_; }
    bool isElement() const { return kind_ == NodeKind::Element; }
    bool holdsChildren() const { return kind_ == NodeKind::Element || kind_ == NodeKind::Document; }
    XmlNode *parent() const { return parent_; }
    const std::vector<Ptr<XmlNode>> &children() const { return children_; }
    const std::vector<Ptr<XmlNode>> &attributes() const { return attributes_; }

    void append(const Ptr<XmlNode> &child) { insert(child, nullptr); }
    void insert(const Ptr<XmlNode> &child, XmlNode *before);
    void remove(XmlNode *child);
    void addAttribute(const QString &name, const QString &value);
    XmlNode *attribute(QStringView name) const;
    void clear()
    {
        for (const auto &c : children_)
            c->parent_ = nullptr;
        children_.clear();
    }

    QString text() const;
    void setText(const QString &text);
    void xml(QString &out) const;
    Ptr<XmlNode> clone(bool deep) const;

protected:
    const MemberTable &members() const override;
    Value call(int id, CallKind kind, const Args &args) override;
    virtual XmlDocument *asDocument() { return nullptr; }

    NodeKind kind_;
    QString name_; // element, attribute and processing instruction names
    QString value_; // text, attribute value, comment, data of a processing instruction
    QString dataTypeName_;
    DataType dataType_ = DataType::None;
    std::vector<Ptr<XmlNode>> children_;
    std::vector<Ptr<XmlNode>> attributes_;
    XmlNode *parent_ = nullptr; // cleared by the parent as it goes

private:
    Value typedValue() const;
    void setTypedValue(const Value &v);
    Value select(const QString &expr, bool first);
    XmlNode *root()
    {
        XmlNode *n = this;
        while (n->parent_)
            n = n->parent_;
        return n;
    }
};

Value nodeValue(XmlNode *n)
{
    return n ? Value(Ptr<Object>(n)) : Value::nothing();
}

// childNodes, attributes, selectNodes and getElementsByTagName: a snapshot of nodes.
class NodeList : public BuiltinObject
{
public:
    NodeList(std::vector<Ptr<XmlNode>> nodes, bool named)
        : nodes_(std::move(nodes))
        , named_(named)
    { }
    QString typeName() const override
    {
        return named_ ? u"IXMLDOMNamedNodeMap"_s : u"IXMLDOMNodeList"_s;
    }
    Ptr<Enumerator> newEnum() override
    {
        std::vector<Value> items;
        for (const auto &n : nodes_)
            items.push_back(nodeValue(n.get()));
        return Ptr<Enumerator>(new ListEnumerator(std::move(items)));
    }

protected:
    enum { LItem = 1, LLength, LNextNode, LReset, LGetNamedItem };
    const MemberTable &members() const override
    {
        static const MemberTable table(
            {
                {u"item", LItem, Kind::Method, 1, 1},
                {u"length", LLength, Kind::Property, 0, 0},
                {u"nextNode", LNextNode, Kind::Method, 0, 0},
                {u"reset", LReset, Kind::Method, 0, 0},
                {u"getNamedItem", LGetNamedItem, Kind::Method, 1, 1},
            },
            LItem);
        return table;
    }
    Value call(int id, CallKind, const Args &args) override
    {
        switch (id) {
        case LItem: {
            const int32_t i = args[0].toLong();
            return i >= 0 && size_t(i) < nodes_.size() ? nodeValue(nodes_[size_t(i)].get())
                                                       : Value::nothing();
        }
        case LLength: return Value::longValue(static_cast<int32_t>(nodes_.size()));
        case LNextNode:
            return pos_ < nodes_.size() ? nodeValue(nodes_[pos_++].get()) : Value::nothing();
        case LReset: pos_ = 0; return Value();
        case LGetNamedItem: {
            if (!named_)
                notSupported();
            const QString name = args.string(0);
            for (const auto &n : nodes_)
                if (n->name() == name)
                    return nodeValue(n.get());
            return Value::nothing();
        }
        default: notSupported();
        }
    }

private:
    std::vector<Ptr<XmlNode>> nodes_;
    size_t pos_ = 0;
    bool named_;
};

class ParseError : public BuiltinObject
{
public:
    QString typeName() const override { return u"IXMLDOMParseError"_s; }
    int32_t code = 0;
    QString reason;
    QString url;
    QString srcText;
    int32_t line = 0;
    int32_t linePos = 0;
    int32_t filePos = 0;

protected:
    enum { PErrorCode = 1, PReason, PLine, PLinePos, PFilePos, PSrcText, PUrl };
    const MemberTable &members() const override
    {
        static const MemberTable table(
            {
                {u"errorCode", PErrorCode, Kind::Property, 0, 0},
                {u"reason", PReason, Kind::Property, 0, 0},
                {u"line", PLine, Kind::Property, 0, 0},
                {u"linepos", PLinePos, Kind::Property, 0, 0},
                {u"filepos", PFilePos, Kind::Property, 0, 0},
                {u"srcText", PSrcText, Kind::Property, 0, 0},
                {u"url", PUrl, Kind::Property, 0, 0},
            },
            PErrorCode);
        return table;
    }
    Value call(int id, CallKind, const Args &) override
    {
        switch (id) {
        case PErrorCode: return Value::longValue(code);
        case PReason: return Value(reason);
        case PLine: return Value::longValue(line);
        case PLinePos: return Value::longValue(linePos);
        case PFilePos: return Value::longValue(filePos);
        case PSrcText: return Value(srcText);
        case PUrl: return Value(url);
        default: notSupported();
        }
    }
};

class XmlDocument : public XmlNode
{
public:
    explicit XmlDocument(QString typeName)
        : XmlNode(NodeKind::Document, u"#document"_s)
        , typeName_(std::move(typeName))
        , parseError_(new ParseError)
    { }
    QString typeName() const override { return typeName_; }

    bool preserveWhiteSpace = false;
    bool async = true;
    bool validateOnParse = true;
    bool resolveExternals = false;
    std::map<QString, Value> properties;
    QString url;

    Value documentMember(int id, CallKind kind, const Args &args);
    bool parse(QXmlStreamReader &reader, const QString &source);

protected:
    XmlDocument *asDocument() override { return this; }

private:
    bool loadFrom(const Value &source);
    QString typeName_;
    Ptr<ParseError> parseError_;
};

QString XmlNode::typeName() const
{
    switch (kind_) {
    case NodeKind::Element: return u"IXMLDOMElement"_s;
    case NodeKind::Attribute: return u"IXMLDOMAttribute"_s;
    case NodeKind::Text: return u"IXMLDOMText"_s;
    case NodeKind::CData: return u"IXMLDOMCDATASection"_s;
    case NodeKind::Pi: return u"IXMLDOMProcessingInstruction"_s;
    case NodeKind::Comment: return u"IXMLDOMComment"_s;
    case NodeKind::Document: return u"DOMDocument"_s;
    }
    return u"IXMLDOMNode"_s;
}

[[noreturn]] void badChild()
{
    fail(kFailed, u"This operation cannot be performed with a node of this type."_s,
         u"この種類のノードではこの操作は実行できません。"_s);
}

void XmlNode::insert(const Ptr<XmlNode> &child, XmlNode *before)
{
    if (!holdsChildren() || child->kind_ == NodeKind::Document
        || child->kind_ == NodeKind::Attribute)
        badChild();
    for (XmlNode *a = this; a; a = a->parent_)
        if (a == child.get())
            badChild(); // a node inside itself
    if (kind_ == NodeKind::Document && child->isElement())
        for (const auto &c : children_)
            if (c->isElement() && c.get() != child.get())
                fail(kFailed, u"Only one top level element is allowed in an XML document."_s,
                     u"XML ドキュメントに指定できる最上位要素は 1 つだけです。"_s);
    Ptr<XmlNode> keep = child;
    if (child->parent_)
        child->parent_->remove(child.get());
    auto at = before ? std::find_if(children_.begin(), children_.end(),
                                    [&](const Ptr<XmlNode> &c) { return c.get() == before; })
                     : children_.end();
    if (before && at == children_.end())
        fail(kFailed, u"Insert position node not found."_s,
             u"挿入位置のノードが見つかりません。"_s);
    children_.insert(at, keep);
    keep->parent_ = this;
}

void XmlNode::remove(XmlNode *child)
{
    auto at = std::find_if(children_.begin(), children_.end(),
                           [&](const Ptr<XmlNode> &c) { return c.get() == child; });
    if (at == children_.end())
        fail(kFailed, u"The node is not a child of this node."_s,
             u"ノードはこのノードの子ではありません。"_s);
    child->parent_ = nullptr;
    children_.erase(at); // may release child
}

void XmlNode::addAttribute(const QString &name, const QString &value)
{
    if (XmlNode *a = attribute(name)) {
        a->value_ = value;
        return;
    }
    Ptr<XmlNode> a(new XmlNode(NodeKind::Attribute, name));
    a->value_ = value;
    a->parent_ = this;
    attributes_.push_back(a);
}

XmlNode *XmlNode::attribute(QStringView name) const
{
    for (const auto &a : attributes_)
        if (a->name_ == name)
            return a.get();
    return nullptr;
}

QString XmlNode::text() const
{
    switch (kind_) {
    case NodeKind::Element:
    case NodeKind::Document: {
        QString s;
        std::vector<const XmlNode *> todo {this};
        // Depth first, in document order, without recursion.
        while (!todo.empty()) {
            const XmlNode *n = todo.back();
            todo.pop_back();
            if (n->kind_ == NodeKind::Text || n->kind_ == NodeKind::CData)
                s += n->value_;
            for (auto c = n->children_.rbegin(); c != n->children_.rend(); ++c)
                todo.push_back(c->get());
        }
        return s.trimmed();
    }
    default: return value_;
    }
}

void XmlNode::setText(const QString &text)
{
    if (!holdsChildren()) {
        value_ = text;
        return;
    }
    if (kind_ == NodeKind::Document)
        badChild();
    clear();
    if (!text.isEmpty()) {
        Ptr<XmlNode> t(new XmlNode(NodeKind::Text, u"#text"_s));
        t->value_ = text;
        append(t);
    }
}

void escapeInto(QString &out, QStringView s, bool attribute)
{
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"_s; break;
        case u'<': out += u"&lt;"_s; break;
        case u'>': out += attribute ? u">"_s : u"&gt;"_s; break;
        case u'"': out += attribute ? u"&quot;"_s : u"\""_s; break;
        default: out += c;
        }
    }
}

void XmlNode::xml(QString &out) const
{
    // Iterative: a tree built by a script may be deeper than the native stack allows.
    struct Step
    {
        const XmlNode *node;
        bool closing;
    };
    std::vector<Step> todo {{this, false}};
    while (!todo.empty()) {
        const auto [n, closing] = todo.back();
        todo.pop_back();
        if (!n) {
            out += u"\r\n"_s; // each of the document's children ends its line
            continue;
        }
        if (closing) {
            out += u"</"_s + n->name_ + u'>';
            continue;
        }
        switch (n->kind_) {
        case NodeKind::Document:
            for (auto c = n->children_.rbegin(); c != n->children_.rend(); ++c) {
                todo.push_back({nullptr, false});
                todo.push_back({c->get(), false});
            }
            break;
        case NodeKind::Element:
            out += u'<' + n->name_;
            for (const auto &a : n->attributes_) {
                out += u' ' + a->name_ + u"=\""_s;
                escapeInto(out, a->value_, true);
                out += u'"';
            }
            if (n->dataType_ != DataType::None)
                out += u" xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\""_s
                    + n->dataTypeName_ + u'"';
            if (n->children_.empty()) {
                out += u"/>"_s;
                break;
            }
            out += u'>';
            todo.push_back({n, true});
            for (auto c = n->children_.rbegin(); c != n->children_.rend(); ++c)
                todo.push_back({c->get(), false});
            break;
        case NodeKind::Attribute:
            out += n->name_ + u"=\""_s;
            escapeInto(out, n->value_, true);
            out += u'"';
            break;
        case NodeKind::Text: escapeInto(out, n->value_, false); break;
        case NodeKind::CData: out += u"<![CDATA["_s + n->value_ + u"]]>"_s; break;
        case NodeKind::Comment: out += u"<!--"_s + n->value_ + u"-->"_s; break;
        case NodeKind::Pi:
            out += u"<?"_s + n->name_ + (n->value_.isEmpty() ? u""_s : u" "_s + n->value_)
                + u"?>"_s;
            break;
        }
    }
}

Ptr<XmlNode> XmlNode::clone(bool deep) const
{
    Ptr<XmlNode> copy(kind_ == NodeKind::Document ? new XmlDocument(u"DOMDocument"_s)
                                                  : new XmlNode(kind_, name_));
    copy->value_ = value_;
    copy->dataType_ = dataType_;
    copy->dataTypeName_ = dataTypeName_;
    for (const auto &a : attributes_)
        copy->addAttribute(a->name_, a->value_);
    if (deep) {
        std::vector<std::pair<const XmlNode *, XmlNode *>> todo {{this, copy.get()}};
        while (!todo.empty()) {
            const auto [from, to] = todo.back();
            todo.pop_back();
            for (const auto &c : from->children_) {
                Ptr<XmlNode> cc = c->clone(false);
                to->children_.push_back(cc);
                cc->parent_ = to;
                todo.emplace_back(c.get(), cc.get());
            }
        }
    }
    return copy;
}

Value XmlNode::typedValue() const
{
    const QString t = text();
    switch (dataType_) {
    case DataType::None:
    case DataType::String: return Value(t);
    case DataType::BinHex: {
        const QByteArray digits = withoutBlanks(t);
        if (digits.size() % 2 != 0 || !hexDigits(digits))
            badTypedValue(t, dataTypeName_);
        return bytes::array(QByteArray::fromHex(digits));
    }
    case DataType::BinBase64: {
        const auto decoded = QByteArray::fromBase64Encoding(
            withoutBlanks(t), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            badTypedValue(t, dataTypeName_);
        return bytes::array(*decoded);
    }
    case DataType::Boolean: {
        const QString b = t.trimmed().toLower();
        if (b == u"1"_s || b == u"true"_s)
            return Value(true);
        if (b == u"0"_s || b == u"false"_s)
            return Value(false);
        badTypedValue(t, dataTypeName_);
    }
    case DataType::Date:
    case DataType::DateTime: {
        double serial = 0;
        if (!isoDate(t, dataType_ == DataType::DateTime, serial))
            badTypedValue(t, dataTypeName_);
        return Value::date(serial);
    }
    default: break;
    }
    // Numbers in the XML form: a dot for the decimals, whatever the locale.
    bool ok = false;
    const double d = t.trimmed().toDouble(&ok);
    if (!ok)
        badTypedValue(t, dataTypeName_);
    const bool whole = d == std::trunc(d);
    switch (dataType_) {
    case DataType::Int:
        if (!whole || d < INT32_MIN || d > INT32_MAX)
            badTypedValue(t, dataTypeName_);
        return Value::longValue(static_cast<int32_t>(d));
    case DataType::Short:
        if (!whole || d < INT16_MIN || d > INT16_MAX)
            badTypedValue(t, dataTypeName_);
        return Value::integer(static_cast<int16_t>(d));
    case DataType::Byte:
        if (!whole || d < 0 || d > 255)
            badTypedValue(t, dataTypeName_);
        return Value::byte(static_cast<uint8_t>(d));
    case DataType::Single: return Value::single(static_cast<float>(d));
    case DataType::Currency:
        if (std::fabs(d) > 922337203685477.0)
            badTypedValue(t, dataTypeName_);
        return Value::currency(static_cast<int64_t>(std::llround(d * 10000.0)));
    default: return Value::real(d);
    }
}

void XmlNode::setTypedValue(const Value &given)
{
    const Value &v = given.deref();
    switch (dataType_) {
    case DataType::BinHex:
    case DataType::BinBase64:
        if (v.type() != Type::Bytes && v.type() != Type::String)
            raise(err::TypeMismatch);
        setText(dataType_ == DataType::BinHex ? hexOf(bytes::viewOf(v))
                                              : base64Of(bytes::viewOf(v)));
        return;
    case DataType::Boolean: setText(v.toBool() ? u"1"_s : u"0"_s); return;
    case DataType::Date:
    case DataType::DateTime: {
        const auto p = datetime::split(v.toDate());
        QString s = u"%1-%2-%3"_s.arg(p.year, 4, 10, QChar(u'0'))
                        .arg(p.month, 2, 10, QChar(u'0'))
                        .arg(p.day, 2, 10, QChar(u'0'));
        if (dataType_ == DataType::DateTime)
            s += u"T%1:%2:%3"_s.arg(p.hour, 2, 10, QChar(u'0'))
                     .arg(p.minute, 2, 10, QChar(u'0'))
                     .arg(p.second, 2, 10, QChar(u'0'));
        setText(s);
        return;
    }
    case DataType::None:
    case DataType::String: setText(v.isNull() ? QString() : v.toString()); return;
    default:
        if (v.isNumericType() || v.type() == Type::Boolean)
            setText(QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
        else
            setText(v.toString());
        return;
    }
}

// The XPath forms scripts use: absolute and relative location paths of names, "*", ".",
// "..", "@name", "text()" and "node()" steps joined by "/" or "//", with predicates of a
// position, "last()", or an attribute, child or text() that exists or equals a literal.
class XPath
{
public:
    XPath(QStringView expr, XmlNode *context)
        : s_(expr)
        , context_(context)
    { }

    std::vector<XmlNode *> run()
    {
        std::vector<XmlNode *> set {context_};
        skipBlanks();
        if (peek(u'/')) {
            XmlNode *top = context_;
            while (top->parent())
                top = top->parent();
            set = {top};
            if (peek(u"//")) {
                i_ += 2;
                set = descendantsOrSelf(set);
            } else {
                ++i_;
                skipBlanks();
                if (i_ >= s_.size())
                    return set; // "/" alone: the document
            }
        }
        while (true) {
            set = step(set);
            skipBlanks();
            if (i_ >= s_.size())
                return set;
            if (peek(u"//")) {
                i_ += 2;
                set = descendantsOrSelf(set);
            } else if (peek(u'/')) {
                ++i_;
            } else {
                bad();
            }
        }
    }

private:
    [[noreturn]] void bad() const
    {
        fail(kFailed, u"Unsupported or malformed XPath expression: %1"_s.arg(s_),
             u"XPath 式が正しくないか、サポートされていません: %1"_s.arg(s_));
    }
    void skipBlanks()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    bool peek(QStringView what) const { return s_.sliced(i_).startsWith(what); }
    bool peek(QChar c) const { return i_ < s_.size() && s_[i_] == c; }
    QString name()
    {
        skipBlanks();
        const qsizetype from = i_;
        while (i_ < s_.size()
               && (s_[i_].isLetterOrNumber() || s_[i_] == u'_' || s_[i_] == u'-' || s_[i_] == u'.'
                   || s_[i_] == u':' || s_[i_] == u'*'))
            ++i_;
        if (i_ == from)
            bad();
        return s_.sliced(from, i_ - from).toString();
    }
    static std::vector<XmlNode *> descendantsOrSelf(const std::vector<XmlNode *> &set)
    {
        std::vector<XmlNode *> out;
        std::unordered_set<XmlNode *> seen; // a node reached twice brings its subtree twice
        for (XmlNode *n : set) {
            std::vector<XmlNode *> todo {n};
            while (!todo.empty()) {
                XmlNode *m = todo.back();
                todo.pop_back();
                if (!seen.insert(m).second)
                    continue;
                out.push_back(m);
                for (auto c = m->children().rbegin(); c != m->children().rend(); ++c)
                    todo.push_back(c->get());
            }
        }
        return out;
    }
    static bool matches(const XmlNode *n, const QString &test)
    {
        if (test == u"node()"_s)
            return true;
        if (test == u"text()"_s)
            return n->kind() == NodeKind::Text || n->kind() == NodeKind::CData;
        if (test == u"comment()"_s)
            return n->kind() == NodeKind::Comment;
        return n->isElement() && (test == u"*"_s || n->name() == test);
    }

    std::vector<XmlNode *> step(const std::vector<XmlNode *> &set)
    {
        skipBlanks();
        std::vector<XmlNode *> out;
        std::unordered_set<XmlNode *> seen;
        auto add = [&](XmlNode *n) {
            if (n && seen.insert(n).second)
                out.push_back(n);
        };
        if (peek(u"..")) {
            i_ += 2;
            for (XmlNode *n : set)
                add(n->parent());
            return out;
        }
        if (peek(u'.')) {
            ++i_;
            return set;
        }
        if (peek(u'@')) {
            ++i_;
            const QString attr = name();
            for (XmlNode *n : set)
                for (const auto &a : n->attributes())
                    if (attr == u"*"_s || a->name() == attr)
                        add(a.get());
            return out;
        }
        QString test = name();
        if (peek(u'(')) {
            if (!peek(u"()"))
                bad();
            i_ += 2;
            test += u"()"_s;
            if (test != u"text()"_s && test != u"node()"_s && test != u"comment()"_s)
                bad();
        }
        // Positions count among each context node's own children, so the predicates are
        // read again for each of them.
        const qsizetype predicatesAt = i_;
        predicates({}); // checks them even where no node reaches them
        for (XmlNode *n : set) {
            std::vector<XmlNode *> picked;
            for (const auto &c : n->children())
                if (matches(c.get(), test))
                    picked.push_back(c.get());
            i_ = predicatesAt;
            for (XmlNode *p : predicates(std::move(picked)))
                add(p);
        }
        return out;
    }

    // Applies the predicates at the position and moves past them.
    std::vector<XmlNode *> predicates(std::vector<XmlNode *> nodes)
    {
        skipBlanks();
        while (peek(u'[')) {
            ++i_;
            skipBlanks();
            std::vector<XmlNode *> kept;
            const qsizetype from = i_;
            if (i_ < s_.size() && s_[i_].isDigit()) {
                while (i_ < s_.size() && s_[i_].isDigit())
                    ++i_;
                const qsizetype k = s_.sliced(from, i_ - from).toLongLong();
                if (k >= 1 && size_t(k) <= nodes.size())
                    kept.push_back(nodes[size_t(k - 1)]);
            } else if (peek(u"last()")) {
                i_ += 6;
                if (!nodes.empty())
                    kept.push_back(nodes.back());
            } else {
                const bool attr = peek(u'@');
                if (attr)
                    ++i_;
                const bool self = !attr && peek(u'.');
                QString operand;
                if (self)
                    ++i_;
                else
                    operand = name();
                if (!attr && peek(u"()")) {
                    i_ += 2;
                    operand += u"()"_s;
                }
                skipBlanks();
                std::optional<QString> literal;
                bool negate = false;
                if (peek(u"!=") || peek(u'=')) {
                    negate = peek(u'!');
                    i_ += negate ? 2 : 1;
                    literal = quoted();
                }
                for (XmlNode *n : nodes) {
                    std::vector<QString> values;
                    if (self)
                        values.push_back(n->text());
                    else if (attr) {
                        if (const XmlNode *a = n->attribute(operand))
                            values.push_back(a->text());
                    } else {
                        for (const auto &c : n->children())
                            if (matches(c.get(), operand))
                                values.push_back(c->text());
                    }
                    const bool hit = literal
                        ? std::any_of(values.begin(), values.end(),
                                      [&](const QString &v) { return (v == *literal) != negate; })
                        : !values.empty();
                    if (hit)
                        kept.push_back(n);
                }
            }
            skipBlanks();
            if (!peek(u']'))
                bad();
            ++i_;
            skipBlanks();
            nodes = std::move(kept);
        }
        return nodes;
    }

    QString quoted()
    {
        skipBlanks();
        if (!peek(u'\'') && !peek(u'"'))
            bad();
        const QChar q = s_[i_++];
        const qsizetype end = s_.indexOf(q, i_);
        if (end < 0)
            bad();
        const QString v = s_.sliced(i_, end - i_).toString();
        i_ = end + 1;
        return v;
    }

    QStringView s_;
    XmlNode *context_;
    qsizetype i_ = 0;
};

enum NodeId {
    NAttributes = 1,
    NChildNodes,
    NDataType,
    NFirstChild,
    NLastChild,
    NNextSibling,
    NNodeName,
    NNodeType,
    NNodeTypeString,
    NNodeTypedValue,
    NNodeValue,
    NOwnerDocument,
    NParentNode,
    NPreviousSibling,
    NText,
    NXml,
    NBaseName,
    NPrefix,
    NNamespaceURI,
    NTagName,
    NAppendChild,
    NCloneNode,
    NGetAttribute,
    NGetAttributeNode,
    NGetElementsByTagName,
    NHasChildNodes,
    NInsertBefore,
    NRemoveAttribute,
    NRemoveChild,
    NReplaceChild,
    NSelectNodes,
    NSelectSingleNode,
    NSetAttribute,
    NNormalize,
    // The document's own
    DAsync,
    DCreateAttribute,
    DCreateCDATASection,
    DCreateComment,
    DCreateElement,
    DCreateNode,
    DCreateProcessingInstruction,
    DCreateTextNode,
    DDocumentElement,
    DGetProperty,
    DLoad,
    DLoadXML,
    DParseError,
    DPreserveWhiteSpace,
    DReadyState,
    DResolveExternals,
    DSave,
    DSetProperty,
    DUrl,
    DValidateOnParse,
    DValidate,
    DAbort,
};

const MemberTable &XmlNode::members() const
{
    static const MemberTable table({
        {u"attributes", NAttributes, Kind::Property, 0, 0},
        {u"childNodes", NChildNodes, Kind::Property, 0, 0},
        {u"dataType", NDataType, Kind::Property, 0, 0, kGet | kLet},
        {u"firstChild", NFirstChild, Kind::Property, 0, 0},
        {u"lastChild", NLastChild, Kind::Property, 0, 0},
        {u"nextSibling", NNextSibling, Kind::Property, 0, 0},
        {u"nodeName", NNodeName, Kind::Property, 0, 0},
        {u"nodeType", NNodeType, Kind::Property, 0, 0},
        {u"nodeTypeString", NNodeTypeString, Kind::Property, 0, 0},
        {u"nodeTypedValue", NNodeTypedValue, Kind::Property, 0, 0, kGet | kLet},
        {u"nodeValue", NNodeValue, Kind::Property, 0, 0, kGet | kLet},
        {u"ownerDocument", NOwnerDocument, Kind::Property, 0, 0},
        {u"parentNode", NParentNode, Kind::Property, 0, 0},
        {u"previousSibling", NPreviousSibling, Kind::Property, 0, 0},
        {u"text", NText, Kind::Property, 0, 0, kGet | kLet},
        {u"xml", NXml, Kind::Property, 0, 0},
        {u"baseName", NBaseName, Kind::Property, 0, 0},
        {u"prefix", NPrefix, Kind::Property, 0, 0},
        {u"namespaceURI", NNamespaceURI, Kind::Property, 0, 0},
        {u"tagName", NTagName, Kind::Property, 0, 0},
        {u"name", NTagName, Kind::Property, 0, 0},
        {u"value", NNodeValue, Kind::Property, 0, 0, kGet | kLet},
        {u"data", NNodeValue, Kind::Property, 0, 0, kGet | kLet},
        {u"appendChild", NAppendChild, Kind::Method, 1, 1},
        {u"cloneNode", NCloneNode, Kind::Method, 1, 1},
        {u"getAttribute", NGetAttribute, Kind::Method, 1, 1},
        {u"getAttributeNode", NGetAttributeNode, Kind::Method, 1, 1},
        {u"getElementsByTagName", NGetElementsByTagName, Kind::Method, 1, 1},
        {u"hasChildNodes", NHasChildNodes, Kind::Method, 0, 0},
        {u"insertBefore", NInsertBefore, Kind::Method, 2, 2},
        {u"removeAttribute", NRemoveAttribute, Kind::Method, 1, 1},
        {u"removeChild", NRemoveChild, Kind::Method, 1, 1},
        {u"replaceChild", NReplaceChild, Kind::Method, 2, 2},
        {u"selectNodes", NSelectNodes, Kind::Method, 1, 1},
        {u"selectSingleNode", NSelectSingleNode, Kind::Method, 1, 1},
        {u"setAttribute", NSetAttribute, Kind::Method, 2, 2},
        {u"normalize", NNormalize, Kind::Method, 0, 0},
        {u"async", DAsync, Kind::Property, 0, 0, kGet | kLet},
        {u"createAttribute", DCreateAttribute, Kind::Method, 1, 1},
        {u"createCDATASection", DCreateCDATASection, Kind::Method, 1, 1},
        {u"createComment", DCreateComment, Kind::Method, 1, 1},
        {u"createElement", DCreateElement, Kind::Method, 1, 1},
        {u"createNode", DCreateNode, Kind::Method, 2, 3},
        {u"createProcessingInstruction", DCreateProcessingInstruction, Kind::Method, 2, 2},
        {u"createTextNode", DCreateTextNode, Kind::Method, 1, 1},
        {u"documentElement", DDocumentElement, Kind::Property, 0, 0, kGet | kSet},
        {u"getProperty", DGetProperty, Kind::Method, 1, 1},
        {u"load", DLoad, Kind::Method, 1, 1},
        {u"loadXML", DLoadXML, Kind::Method, 1, 1},
        {u"parseError", DParseError, Kind::Property, 0, 0},
        {u"preserveWhiteSpace", DPreserveWhiteSpace, Kind::Property, 0, 0, kGet | kLet},
        {u"readyState", DReadyState, Kind::Property, 0, 0},
        {u"resolveExternals", DResolveExternals, Kind::Property, 0, 0, kGet | kLet},
        {u"save", DSave, Kind::Method, 1, 1},
        {u"setProperty", DSetProperty, Kind::Method, 2, 2},
        {u"url", DUrl, Kind::Property, 0, 0},
        {u"validateOnParse", DValidateOnParse, Kind::Property, 0, 0, kGet | kLet},
        {u"validate", DValidate, Kind::Method, 0, 0},
        {u"abort", DAbort, Kind::Method, 0, 0},
    });
    return table;
}

XmlNode *nodeArg(const Value &v, bool nothingAllowed)
{
    const Value &d = v.deref();
    if (d.isObject()) {
        if (!d.rawObject())
            return nothingAllowed ? nullptr : (raise(err::ObjectRequired), nullptr);
        if (auto *n = dynamic_cast<XmlNode *>(d.rawObject()))
            return n;
    } else if (nothingAllowed && (d.isEmpty() || d.isNull() || d.isMissing())) {
        return nullptr;
    }
    raise(err::TypeMismatch);
}

XmlNode *sibling(XmlNode *n, int direction)
{
    XmlNode *p = n->parent();
    if (!p || n->kind() == NodeKind::Attribute)
        return nullptr;
    const auto &c = p->children();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].get() == n) {
            const qsizetype j = qsizetype(i) + direction;
            return j >= 0 && size_t(j) < c.size() ? c[size_t(j)].get() : nullptr;
        }
    return nullptr;
}

Value XmlNode::call(int id, CallKind kind, const Args &args)
{
    const bool put = kind == CallKind::Let || kind == CallKind::Set;
    if (id >= DAsync) {
        XmlDocument *doc = asDocument();
        if (!doc)
            notSupported();
        return doc->documentMember(id, kind, args);
    }
    switch (id) {
    case NAttributes:
        return isElement() ? Value(Ptr<Object>(new NodeList(attributes_, true))) : Value::null();
    case NChildNodes: return Value(Ptr<Object>(new NodeList(children_, false)));
    case NDataType:
        if (!put)
            return dataType_ == DataType::None ? Value::null() : Value(dataTypeName_);
        {
            const Value &v = args.assigned();
            if (!isElement() && kind_ != NodeKind::Attribute)
                badChild();
            if (v.isNull() || v.isEmpty()) {
                dataType_ = DataType::None;
                dataTypeName_.clear();
                return Value();
            }
            DataType t;
            if (!dataTypeByName(v.toString(), t))
                fail(kFailed, u"Data type '%1' is not supported."_s.arg(v.toString()),
                     u"データ型 '%1' はサポートされていません。"_s.arg(v.toString()));
            dataType_ = t;
            dataTypeName_ = v.toString().trimmed().toLower();
        }
        return Value();
    case NFirstChild: return nodeValue(children_.empty() ? nullptr : children_.front().get());
    case NLastChild: return nodeValue(children_.empty() ? nullptr : children_.back().get());
    case NNextSibling: return nodeValue(sibling(this, 1));
    case NPreviousSibling: return nodeValue(sibling(this, -1));
    case NNodeName:
        switch (kind_) {
        case NodeKind::Text: return Value(u"#text"_s);
        case NodeKind::CData: return Value(u"#cdata-section"_s);
        case NodeKind::Comment: return Value(u"#comment"_s);
        default: return Value(name_);
        }
    case NNodeType: return Value::longValue(static_cast<int32_t>(kind_));
    case NNodeTypeString: {
        static const char16_t *names[] = {u"",
                                          u"element",
                                          u"attribute",
                                          u"text",
                                          u"cdatasection",
                                          u"",
                                          u"",
                                          u"processinginstruction",
                                          u"comment",
                                          u"document"};
        return Value(QString::fromUtf16(names[static_cast<int>(kind_)]));
    }
    case NNodeTypedValue:
        if (!put)
            return typedValue();
        setTypedValue(args.assigned());
        return Value();
    case NNodeValue:
        if (holdsChildren()) {
            if (put)
                badChild();
            return Value::null();
        }
        if (!put)
            return Value(value_);
        value_ = args.assigned().isNull() ? QString() : args.assigned().toString();
        return Value();
    case NOwnerDocument: {
        XmlNode *top = root();
        return top != this && top->kind_ == NodeKind::Document ? nodeValue(top) : Value::nothing();
    }
    case NParentNode: return kind_ == NodeKind::Attribute ? Value::nothing() : nodeValue(parent_);
    case NText:
        if (!put)
            return Value(text());
        setText(args.assigned().isNull() ? QString() : args.assigned().toString());
        return Value();
    case NXml: {
        QString out;
        xml(out);
        return Value(out);
    }
    case NBaseName: return Value(name_.section(u':', -1));
    case NPrefix: return Value(name_.contains(u':') ? name_.section(u':', 0, 0) : QString());
    case NNamespaceURI: return Value(QString());
    case NTagName:
        if (!isElement() && kind_ != NodeKind::Attribute && kind_ != NodeKind::Pi)
            notSupported();
        return Value(name_);
    case NAppendChild: {
        XmlNode *child = nodeArg(args[0], false);
        append(Ptr<XmlNode>(child));
        return nodeValue(child);
    }
    case NInsertBefore: {
        XmlNode *child = nodeArg(args[0], false);
        insert(Ptr<XmlNode>(child), nodeArg(args[1], true));
        return nodeValue(child);
    }
    case NRemoveChild: {
        Ptr<XmlNode> child(nodeArg(args[0], false));
        remove(child.get());
        return nodeValue(child.get());
    }
    case NReplaceChild: {
        Ptr<XmlNode> fresh(nodeArg(args[0], false));
        Ptr<XmlNode> old(nodeArg(args[1], false));
        insert(fresh, old.get());
        remove(old.get());
        return nodeValue(old.get());
    }
    case NCloneNode: return Value(Ptr<Object>(clone(args[0].toBool())));
    case NHasChildNodes: return Value(!children_.empty());
    case NGetAttribute: {
        if (!isElement())
            notSupported();
        const XmlNode *a = attribute(args.string(0));
        return a ? Value(a->value_) : Value::null();
    }
    case NGetAttributeNode:
        if (!isElement())
            notSupported();
        return nodeValue(attribute(args.string(0)));
    case NSetAttribute:
        if (!isElement())
            notSupported();
        if (args.string(0).isEmpty())
            badChild();
        addAttribute(args.string(0), args[1].isNull() ? QString() : args.string(1));
        return Value();
    case NRemoveAttribute: {
        if (!isElement())
            notSupported();
        const QString n = args.string(0);
        std::erase_if(attributes_, [&](const Ptr<XmlNode> &a) {
            if (a->name_ != n)
                return false;
            a->parent_ = nullptr;
            return true;
        });
        return Value();
    }
    case NGetElementsByTagName: {
        const QString n = args.string(0);
        std::vector<Ptr<XmlNode>> found;
        std::vector<XmlNode *> todo;
        for (auto c = children_.rbegin(); c != children_.rend(); ++c)
            todo.push_back(c->get());
        while (!todo.empty()) {
            XmlNode *m = todo.back();
            todo.pop_back();
            if (m->isElement() && (n == u"*"_s || m->name_ == n))
                found.emplace_back(m);
            for (auto c = m->children_.rbegin(); c != m->children_.rend(); ++c)
                todo.push_back(c->get());
        }
        return Value(Ptr<Object>(new NodeList(std::move(found), false)));
    }
    case NSelectNodes: return select(args.string(0), false);
    case NSelectSingleNode: return select(args.string(0), true);
    case NNormalize: return Value();
    default: notSupported();
    }
}

Value XmlNode::select(const QString &expr, bool first)
{
    if (expr.size() > 4096)
        raise(err::OutOfMemory);
    std::vector<XmlNode *> found = XPath(expr, this).run();
    if (first)
        return nodeValue(found.empty() ? nullptr : found.front());
    std::vector<Ptr<XmlNode>> nodes(found.begin(), found.end());
    return Value(Ptr<Object>(new NodeList(std::move(nodes), false)));
}

bool XmlDocument::parse(QXmlStreamReader &reader, const QString &source)
{
    clear();
    parseError_ = Ptr<ParseError>(new ParseError);
    parseError_->url = source;
    reader.setNamespaceProcessing(false);
    std::vector<XmlNode *> open {this};
    bool sawElement = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        XmlNode *at = open.back();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            if (open.size() > size_t(kMaxDepth)) {
                reader.raiseError(u"The document is nested too deeply."_s);
                break;
            }
            Ptr<XmlNode> e(new XmlNode(NodeKind::Element, reader.qualifiedName().toString()));
            for (const QXmlStreamAttribute &a : reader.attributes())
                e->addAttribute(a.qualifiedName().toString(), a.value().toString());
            at->append(e);
            open.push_back(e.get());
            sawElement = true;
            break;
        }
        case QXmlStreamReader::EndElement: open.pop_back(); break;
        case QXmlStreamReader::Characters: {
            if (at == this)
                break; // white space between the top-level nodes
            if (reader.isWhitespace() && !reader.isCDATA() && !preserveWhiteSpace)
                break;
            const bool cdata = reader.isCDATA();
            if (!cdata && !at->children().empty()
                && at->children().back()->kind() == NodeKind::Text) {
                at->children().back()->setText(at->children().back()->text()
                                               + reader.text().toString());
                break;
            }
            Ptr<XmlNode> t(new XmlNode(cdata ? NodeKind::CData : NodeKind::Text,
                                       cdata ? u"#cdata-section"_s : u"#text"_s));
            t->setText(reader.text().toString());
            at->append(t);
            break;
        }
        case QXmlStreamReader::Comment: {
            Ptr<XmlNode> c(new XmlNode(NodeKind::Comment, u"#comment"_s));
            c->setText(reader.text().toString());
            at->append(c);
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            Ptr<XmlNode> p(
                new XmlNode(NodeKind::Pi, reader.processingInstructionTarget().toString()));
            p->setText(reader.processingInstructionData().toString());
            at->append(p);
            break;
        }
        case QXmlStreamReader::StartDocument: {
            // The declaration is a processing instruction of the document, as the original
            // keeps it.
            QString data = u"version=\""_s + reader.documentVersion().toString() + u'"';
            if (!reader.documentEncoding().isEmpty())
                data += u" encoding=\""_s + reader.documentEncoding().toString() + u'"';
            if (reader.isStandaloneDocument())
                data += u" standalone=\"yes\""_s;
            if (!reader.documentVersion().isEmpty()) {
                Ptr<XmlNode> p(new XmlNode(NodeKind::Pi, u"xml"_s));
                p->setText(data);
                append(p);
            }
            break;
        }
        default: break;
        }
    }
    if (!reader.hasError() && sawElement)
        return true;
    clear();
    parseError_->code = sawElement || reader.hasError() ? kParseFailed : kNoRootElement;
    parseError_->reason = reader.hasError() ? reader.errorString() + u'\n'
                                            : u"XML document must have a top level element.\n"_s;
    parseError_->line = static_cast<int32_t>(reader.lineNumber());
    parseError_->linePos = static_cast<int32_t>(reader.columnNumber());
    parseError_->filePos = static_cast<int32_t>(reader.characterOffset());
    return false;
}

bool XmlDocument::loadFrom(const Value &source)
{
    const Value &v = source.deref();
    QByteArray data;
    QString path;
    if (v.type() == Type::Bytes) {
        data = bytes::viewOf(v).toByteArray();
    } else {
        path = v.toString();
        const QUrl asUrl(path);
        // A local file is read like any other the script may read; nothing is fetched.
        if (asUrl.scheme().size() > 1 && asUrl.scheme() != u"file"_s)
            raise(err::PermissionDenied);
        if (asUrl.scheme() == u"file"_s)
            path = asUrl.toLocalFile();
        path = fileinfo::pathOnDisk(path);
        QFile file;
        if (path.isEmpty() || fileinfo::openRegularFile(path, file) != fileinfo::Opened::Regular) {
            clear();
            parseError_ = Ptr<ParseError>(new ParseError);
            parseError_->code = kObjectNotFound;
            parseError_->url = path;
            parseError_->reason = japaneseMessages()
                ? u"指定されたオブジェクトが見つかりません。\n"_s
                : u"The system cannot locate the object specified.\n"_s;
            return false;
        }
        if (file.size() > kMaxLoad)
            raise(err::OutOfMemory);
        data = file.read(kMaxLoad + 1);
        if (data.size() > kMaxLoad)
            raise(err::OutOfMemory);
    }
    QXmlStreamReader reader(data);
    url = path;
    return parse(reader, path);
}

Value XmlDocument::documentMember(int id, CallKind kind, const Args &args)
{
    const bool put = kind == CallKind::Let || kind == CallKind::Set;
    auto flag = [&](bool &f) {
        if (!put)
            return Value(f);
        f = args.assigned().toBool();
        return Value();
    };
    auto made = [](NodeKind k, const QString &name, const QString &value = QString()) {
        Ptr<XmlNode> n(new XmlNode(k, name));
        n->setText(value);
        return Value(Ptr<Object>(n));
    };
    auto validName = [](const QString &n) {
        if (n.isEmpty() || n.front().isDigit() || n.contains(u' ') || n.contains(u'<')
            || n.contains(u'>') || n.contains(u'&') || n.contains(u'"'))
            fail(kFailed, u"This name may not contain the '%1' character."_s.arg(n.left(1)),
                 u"この名前に文字 '%1' を含めることはできません。"_s.arg(n.left(1)));
        return n;
    };
    switch (id) {
    case DAsync: return flag(async);
    case DPreserveWhiteSpace: return flag(preserveWhiteSpace);
    case DValidateOnParse: return flag(validateOnParse);
    case DResolveExternals: return flag(resolveExternals);
    case DCreateElement: return made(NodeKind::Element, validName(args.string(0)));
    case DCreateAttribute: return made(NodeKind::Attribute, validName(args.string(0)));
    case DCreateTextNode: return made(NodeKind::Text, u"#text"_s, args.string(0));
    case DCreateComment: return made(NodeKind::Comment, u"#comment"_s, args.string(0));
    case DCreateCDATASection: return made(NodeKind::CData, u"#cdata-section"_s, args.string(0));
    case DCreateProcessingInstruction:
        return made(NodeKind::Pi, validName(args.string(0)), args.string(1));
    case DCreateNode: {
        const Value &t = args[0];
        int type = 0;
        if (t.isString()) {
            const QString s = t.toString().toLower();
            type = s == u"element"_s     ? 1
                : s == u"attribute"_s    ? 2
                : s == u"text"_s         ? 3
                : s == u"cdatasection"_s ? 4
                : s == u"comment"_s      ? 8
                                         : 0;
        } else {
            type = t.toLong();
        }
        switch (type) {
        case 1: return made(NodeKind::Element, validName(args.string(1)));
        case 2: return made(NodeKind::Attribute, validName(args.string(1)));
        case 3: return made(NodeKind::Text, u"#text"_s);
        case 4: return made(NodeKind::CData, u"#cdata-section"_s);
        case 8: return made(NodeKind::Comment, u"#comment"_s);
        default: badChild();
        }
    }
    case DDocumentElement: {
        XmlNode *top = nullptr;
        for (const auto &c : children())
            if (c->isElement())
                top = c.get();
        if (!put)
            return nodeValue(top);
        XmlNode *fresh = nodeArg(args.assigned(), false);
        if (fresh == top)
            return Value();
        Ptr<XmlNode> keep(fresh);
        if (top)
            remove(top);
        append(keep);
        return Value();
    }
    case DGetProperty: {
        const auto at = properties.find(args.string(0).toLower());
        if (at != properties.end())
            return at->second;
        if (args.string(0).compare(u"SelectionLanguage"_s, Qt::CaseInsensitive) == 0)
            return Value(u"XPath"_s);
        return Value(QString());
    }
    case DSetProperty: properties[args.string(0).toLower()] = args[1]; return Value();
    case DLoadXML: {
        const QString text = args.string(0);
        QXmlStreamReader reader(text);
        url.clear();
        return Value(parse(reader, QString()));
    }
    case DLoad: return Value(loadFrom(args[0]));
    case DSave: raise(err::PermissionDenied);
    case DParseError: return Value(Ptr<Object>(parseError_));
    case DReadyState: return Value::longValue(4);
    case DUrl: return Value(url);
    case DValidate:
    case DAbort: return Value();
    default: notSupported();
    }
}

} // namespace

Ptr<Object> createXmlDocument(QStringView progId)
{
    static const char16_t *const families[]
        = {u"microsoft.xmldom", u"msxml.domdocument", u"msxml2.domdocument",
           u"msxml2.freethreadeddomdocument"};
    const QString id = progId.toString().toLower();
    for (const char16_t *f : families) {
        const QStringView family(f);
        if (id == family)
            return Ptr<Object>(new XmlDocument(u"DOMDocument"_s));
        // A version: "MSXML2.DOMDocument.6.0", "Microsoft.XMLDOM.1.0".
        if (id.startsWith(family) && id.size() > family.size() + 1 && id[family.size()] == u'.'
            && id[family.size() + 1].isDigit())
            return Ptr<Object>(new XmlDocument(u"DOMDocument"_s));
    }
    return nullptr;
}

} // namespace vbs
