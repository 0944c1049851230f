// The code-explorer lists built from the fold data of the lines: the main list of containers (with class names
// taken from method heads), the member list with its sort keys, the flat function list, the identifiers around
// the caret; and the lists rebuilt while the analysis thread rewrites the folds.
#include "tests/QvMemoControl/control/MemoCommandSupport.h"

#include <QElapsedTimer>
#include <QThread>

namespace MemoCodeExplorer_test {

struct THead {
    int row, id, level;
    TCEListItemType kind;
};
struct TEnd {
    int row, id;
};

class TCEMemo : public TQvMemo {
public:
    explicit TCEMemo(const char* syntax = "javascript")
    {
        SetFont(TestFont());
        resize(400, 300);
        SetHasLoaded(true);
        if (syntax) LoadShippedSyntax(*this, syntax);
    }
    // The text and its fold marks as the analysis would leave them.
    void Put(const QStringList& lines, const std::vector<THead>& heads, const std::vector<TEnd>& ends)
    {
        SetText(lines.join(QStringLiteral("\r\n")));
        TQvMemoStrings& st = *MemoLines();
        for (const THead& h : heads) {
            st.SetRowFlag(h.row, abNodeHead, true);
            auto f = st.RowFoldFields(h.row);
            f.NodeTopIdNr = h.id;
            f.NodeLevel = std::int8_t(h.level);
            f.ceListItem = h.kind;
            st.SetRowFoldFields(h.row, f);
        }
        for (const TEnd& e : ends) {
            st.SetRowFlag(e.row, abNodeEnd, true);
            auto f = st.RowFoldFields(e.row);
            f.NodeTopIdNr = e.id;
            st.SetRowFoldFields(e.row, f);
        }
    }
    QStringList Main() { GetMainFoldList(true, true, CEKinds({ceClass, ceClassName, ceNS})); return CEList1().Texts(); }
    QStringList Shorts(const TCEList& l)
    {
        QStringList r;
        for (int i = 0; i < l.Count(); ++i) r << l.Objects(i)->sShort;
        return r;
    }
};

const TCEListItemTypes kMembers = TQvMemo::CEKinds({ceConstructor, ceDestructor, ceFunction, ceMethod, ceProperty,
                                                    ceStruct, ceEnum, ceRegion});

}  // namespace MemoCodeExplorer_test

using namespace MemoCodeExplorer_test;

TEST(MemoCodeExplorer, MainListCases)
{
    // A document without fold heads lists only the module.
    {
        TCEMemo m;
        m.Put({QStringLiteral("plain"), QStringLiteral("text")}, {}, {});
        EXPECT_EQ(m.Main(), QStringList{QStringLiteral("Module")});
        EXPECT_EQ(m.CEList1().Objects(0)->itemType, ceModule);
    }
    // A namespace with two classes: the classes name the namespace as parent and sit one level deeper.
    {
        TCEMemo m;
        m.Put({"namespace N {", "  class A {", "  };", "  class B {", "  };", "}", ""},
              {{0, 1, 1, ceNS}, {1, 2, 2, ceClass}, {3, 3, 2, ceClass}}, {{2, 2}, {4, 3}, {5, 1}});
        m.SetTextCursor(0, 3, true);
        ASSERT_EQ(m.Main(), (QStringList{"namespace N {", "class A {", "class B {", "Module"}));
        const TCEList& l = m.CEList1();
        EXPECT_EQ(l.Objects(0)->nLevel, 0);
        EXPECT_EQ(l.Objects(0)->itemTypeParent, ceNone);
        for (int i : {1, 2}) {
            EXPECT_EQ(l.Objects(i)->nLevel, 1) << i;
            EXPECT_EQ(l.Objects(i)->itemTypeParent, ceNS) << i;
            EXPECT_EQ(l.Objects(i)->sLongParent, QStringLiteral("namespace N {")) << i;
        }
        EXPECT_EQ(m.CEClassRec().sLong, QStringLiteral("class B {")) << "the innermost entry around the caret";
        EXPECT_EQ(l.Objects(3)->nLevel, 0) << "the levels are back at the top after the namespace";
    }
    // A method head qualified by its class adds the class name once.
    {
        TCEMemo m;
        m.Put({"procedure TForm1.FormCreate(Sender: TObject);", "begin", "end;",
               "procedure TForm1.FormShow(Sender: TObject);", "begin", "end;", ""},
              {{0, 1, 1, ceMethod}, {3, 2, 1, ceMethod}}, {{2, 1}, {5, 2}});
        m.SetTextCursor(0, 4, true);
        EXPECT_EQ(m.Main(), (QStringList{"TForm1", "Module"}));
        EXPECT_EQ(m.CEList1().Objects(0)->itemType, ceClassName);
        EXPECT_EQ(m.CEClassRec().sLong, QStringLiteral("TForm1"));
        EXPECT_EQ(m.CEClassRec().liType, ceClassName);
    }
    // ... unless a class entry of that name exists at the same depth: it is marked instead.
    {
        TCEMemo m;
        m.Put({"TForm1 = class(TForm)", "end;", "procedure TForm1.FormCreate(Sender: TObject);", "end;", ""},
              {{0, 1, 1, ceClass}, {2, 2, 1, ceMethod}}, {{1, 1}, {3, 2}});
        EXPECT_EQ(m.Main(), (QStringList{"TForm1 = class(TForm)", "Module"}));
        EXPECT_EQ(m.CEList1().Objects(0)->itemTypeB, ceClassName);
    }
}

TEST(MemoCodeExplorer, MemberListNamesKeysAndOrder)
{
    TCEMemo m("python");
    m.Put({"class Runner:", "  property Count", "  def Execute(self, A: int):", "    pass", "  def __del__(self):",
           "    pass", "  def __init__(self, n):", "    pass", "#", ""},
          {{0, 1, 1, ceClass}, {1, 2, 2, ceProperty}, {2, 3, 2, ceMethod}, {4, 4, 2, ceDestructor},
           {6, 5, 2, ceConstructor}},
          {{3, 3}, {5, 4}, {7, 5}, {8, 1}});
    ASSERT_EQ(m.Main(), (QStringList{"class Runner:", "Module"}));
    const TCEListObjectType* cls = m.CEList1().Objects(0);
    struct TCase {
        bool params, methodsFirst;
        QStringList shorts;
    } cases[] = {
        {false, true, {"__init__", "__del__", "Execute", "property Count"}},
        {true, true, {"__init__(self, n)", "__del__(self)", "Execute(self, A: int)", "property Count"}},
        {false, false, {"property Count", "__init__", "__del__", "Execute"}},
    };
    for (const TCase& c : cases) {
        m.GetMethodFoldList(cls, true, c.methodsFirst, kMembers, false, c.params);
        EXPECT_EQ(m.Shorts(m.CEList2()), c.shorts) << c.params << c.methodsFirst << " keys "
                                                   << m.CEList2().Texts().join("|").toStdString();
    }
    EXPECT_EQ(m.CEList2().Strings(0), QStringLiteral("4property Count0000000001"))
        << "kind prefix, name and the zero-padded line";
    // The entry around the caret is remembered; bFind moves the caret to the class head, on this thread.
    m.SetTextCursor(3, 5, true);
    m.GetMethodFoldList(cls, true, true, kMembers, true, false);
    EXPECT_EQ(m.CEMethodRec().sLong, QStringLiteral("def __del__(self):"));
    EXPECT_EQ(m.CurY(), 0);
    EXPECT_EQ(m.CurX(), 0);
}

// A C++ class: members are listed by name and signature (no body text), and the declared ones without a fold of
// their own (pure-virtual and other declared functions, fields) are listed too; a declared member is found again
// by its line.
TEST(MemoCodeExplorer, CppMembersWithoutBodiesAndSignatures)
{
    TCEMemo m("cpp");
    m.Put({"class Shape {", "public:", "  Shape();", "  virtual ~Shape();", "  virtual double area() const = 0;",
           "  const std::string& getName() const { return name_; }", "  int count = 0; // how many", "  static const int kMax[4];",
           "  std::map<int, int> table{};", "private:", "  std::string name_;", "  return_t* (*hook)(int);", "};", "int after;", ""},
          {{0, 1, 1, ceClass}, {5, 2, 3, ceMethod}}, {{5, 2}, {12, 1}});
    ASSERT_EQ(m.Main(), (QStringList{"class Shape {", "Module"}));
    const TCEListObjectType* cls = m.CEList1().Objects(0);
    m.GetMethodFoldList(cls, true, true, kMembers, false, true);
    EXPECT_EQ(m.Shorts(m.CEList2()), (QStringList{"Shape()", "~Shape()", "area() const", "getName() const", "count", "kMax",
                                                  "name_", "table"}))
        << m.CEList2().Texts().join("|").toStdString();
    m.GetMethodFoldList(cls, true, true, kMembers, false, false);
    EXPECT_EQ(m.Shorts(m.CEList2()), (QStringList{"Shape", "~Shape", "area", "getName", "count", "kMax", "name_", "table"}));
    // A click on the pure-virtual member goes to its line.
    for (int i = 0; i < m.CEList2().Count(); ++i)
        if (m.CEList2().Objects(i)->sShort == QStringLiteral("area")) m.FindMethodInFoldList(nullptr, m.CEList2().Objects(i));
    EXPECT_EQ(m.CurY(), 4);
}

TEST(MemoCodeExplorer, FunctionListAndCaretIdentifiers)
{
    TCEMemo m("cpp");
    m.Put({"namespace app {", "class Runner : public Base {", "  void go() {", "  }", "};", "void Runner::run(int a) {",
           "}", "}", "int last() {"},
          {{0, 1, 1, ceNS}, {1, 2, 2, ceClass}, {2, 3, 3, ceMethod}, {5, 4, 2, ceMethod}, {8, 5, 1, ceFunction}},
          {{3, 3}, {4, 2}, {6, 4}, {7, 1}});
    TFunctionList l;
    m.GetFunctionList(l);
    QStringList texts;
    QList<int> levels;
    for (const auto& e : l) {
        texts << e.first;
        levels << e.second.Level;
    }
    EXPECT_EQ(texts, (QStringList{"namespace app", "namespace app : Runner", "namespace app : Runner : go()",
                                  "namespace app : Runner::run"}))
        << "qualified names; a head on the last line is never listed";
    EXPECT_EQ(levels, (QList<int>{0, 1, 2, 1}));
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[3].second.Line, 5);
    EXPECT_EQ(l[3].second.ListType, ceMethod);

    // In a method qualified by its class: the class entry's index (negated) and the method's identifier.
    EXPECT_EQ(m.Main(), (QStringList{"namespace app {", "class Runner : public Base {", "Module"}));
    EXPECT_EQ(m.CEList1().Objects(1)->itemTypeB, ceClassName);
    int nClass = 0, nMethod = 0;
    m.SetTextCursor(0, 6, true);
    m.GetCurrentClassAndMethodID(nClass, nMethod);
    EXPECT_EQ(nMethod, 4);
    EXPECT_EQ(nClass, -1);
    // In the inline method: the class head's identifier.
    m.SetTextCursor(0, 3, true);
    m.GetCurrentClassAndMethodID(nClass, nMethod);
    EXPECT_EQ(nMethod, 3);
    EXPECT_EQ(nClass, 2);
    // Outside every head: -1 and -100000.
    TCEMemo none;
    none.Put({"a", "b", "c"}, {}, {});
    none.SetTextCursor(0, 1, true);
    none.GetCurrentClassAndMethodID(nClass, nMethod);
    EXPECT_EQ(nMethod, -1);
    EXPECT_EQ(nClass, -100000);

    // The caret moves: to a head by identifier, to a member entry, to a module function.
    m.GotoIdItem(4, ceMethod);
    EXPECT_EQ(m.CurY(), 5);
    TCEListObjectType o;
    o.itemType = ceMethod;
    o.idNr = 3;
    o.sLong = QStringLiteral("void go() {");
    m.FindMethodInFoldList(nullptr, &o);
    EXPECT_EQ(m.CurY(), 2);
    EXPECT_EQ(m.FindModuleFunction(QStringLiteral("INT LAST"), false, 0), 8);
    EXPECT_EQ(m.FindModuleFunction(QStringLiteral("void go"), false, 0), -1) << "inside a skipped class";
}

// The host's to-do refresh gets the to-do list, or none for the bookmark refresh.
TEST(MemoCodeExplorer, TodoListRefreshAndClassMemberInsert)
{
    TCEMemo m(nullptr);
    m.SetText(QStringLiteral("x = "));
    std::vector<bool> got;
    m.OnUpdateTodoList = [&](QObject*, const QStringList* ls) { got.push_back(ls != nullptr); };
    m.UpdateTodoList(false);
    m.UpdateTodoList(true);
    EXPECT_EQ(got, (std::vector<bool>{true, false}));

    m.SetTextCursor(4, 0, true);
    m.InsertAutoClassMember(QStringLiteral("Add(int a, int b)"));
    EXPECT_EQ(m.LineText(0), QStringLiteral("x = Add()"));
    EXPECT_EQ(m.CurX(), 8) << "between the brackets";
    m.SetReadOnly(true);
    m.InsertAutoClassMember(QStringLiteral("More"));
    EXPECT_EQ(m.LineText(0), QStringLiteral("x = Add()"));
}
