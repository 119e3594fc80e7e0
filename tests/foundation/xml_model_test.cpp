#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include "tests/platform/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Names of the children, joined by blanks.
QString childNames(const TXMLElementHolder& h) {
  QStringList names;
  for (int i = 0; i < h.ElementCount(); ++i)
    names << h.GetElement(i)->Name();
  return names.join(' ');
}

std::unique_ptr<TXML> parse(const QString& text) {
  auto doc = std::make_unique<TXML>();
  doc->XMLFromString(text);
  return doc;
}

} // namespace

TEST(XMLHolder, InsertRemoveMoveAndOwnership) {
  TXML doc;
  TXMLElement* a = doc.NewElement("A");
  TXMLElement* c = doc.NewElement("C");
  doc.InsertElementBefore(c, new TXMLElement(nullptr, "B"));
  doc.InsertElementBefore(nullptr, new TXMLElement(nullptr, "FRONT"));
  doc.InsertElementAfter(c, new TXMLElement(nullptr, "D"));
  doc.InsertElementAfter(nullptr, new TXMLElement(nullptr, "FIRST"));
  EXPECT_EQ(childNames(doc), "FIRST FRONT A B C D");
  EXPECT_EQ(doc.GetElement(3)->Owner(), &doc);

  TXMLElement stranger(nullptr, "X");
  TXMLElement y(nullptr, "Y");
  try {
    doc.InsertElementBefore(&stranger, &y);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Insert before element not found: <X/>\r\n");
  }
  EXPECT_THROW(doc.InsertElementAfter(&stranger, &y), Exception);

  doc.Move(0, 5);
  EXPECT_EQ(childNames(doc), "FRONT A B C D FIRST");
  EXPECT_THROW(doc.Move(0, 6), EListError);
  EXPECT_EQ(doc.GetElement(6), nullptr);
  EXPECT_EQ(doc.GetElement(-1), nullptr);
  doc.setElement(9, a); // ignored out of range

  doc.RemoveElement(a);
  EXPECT_EQ(a->Owner(), nullptr);
  EXPECT_EQ(doc.IndexOfElement(a), -1);
  std::unique_ptr<TXMLElement> keep(a);
  doc.DeleteElement(doc.GetElement(0));
  doc.DeleteElement(nullptr);
  EXPECT_EQ(childNames(doc), "B C D FIRST");
  EXPECT_TRUE(c->OwnedBy(&doc));
  EXPECT_FALSE(c->OwnedBy(a));

  // A foreign child is listed but neither owned nor freed; freeing an owned child takes it off the list.
  doc.AddForeignElement(a);
  EXPECT_EQ(a->Owner(), nullptr);
  delete c;
  EXPECT_EQ(childNames(doc), "B D FIRST A");
  doc.Clear();
  EXPECT_EQ(doc.ElementCount(), 0);
  EXPECT_EQ(a->Name(), "A");
}

TEST(XMLHolder, DeleteElementsIfFreesTheChosenInOnePass) {
  auto doc = parse("<R><A i=\"1\"/><B/><A i=\"2\"/><C/><A i=\"3\"/></R>");
  TXMLElement* r = doc->GetElement(0);
  TXML other;
  TXMLElement* foreign = other.NewElement("F");
  r->AddForeignElement(foreign);
  QStringList seen;
  r->DeleteElementsIf([&](TXMLElement* e) {
    seen << e->Name();
    return e == foreign || (e->Name() == "A" && e->GetAttribute("i") != "2");
  });
  EXPECT_EQ(seen, QStringList({"A", "B", "A", "C", "A", "F"}));
  EXPECT_EQ(childNames(*r), "B A C");
  EXPECT_EQ(r->GetElement(1)->Owner(), r);
  // The foreign child was freed too, and left the list of its owner.
  EXPECT_EQ(other.ElementCount(), 0);
}

namespace {

// Moves the owner PS and the sets out of root into a tree of their own, the owner first, and frees that.
void moveTo(TXMLElement* root, bool insert) {
  TXML other;
  TXMLElement* moved = other.NewElement("R");
  TXMLElement* ps = root->GetFirstElementByName("PS");
  TXMLElement* sets = root->GetFirstElementByName("SETS");
  root->RemoveElement(ps);
  root->RemoveElement(sets);
  moved->AddElement(ps);
  if (insert)
    moved->InsertElementAfter(ps, sets);
  else
    moved->AddElement(sets);
}

} // namespace

// A set lists, without owning them, elements that a sibling owns, as a feature set lists the shared
// presentations. Whichever of the two comes first and however the tree goes, freeing it reads none of them
// after their owner freed them (the sanitizer build reports such a read), and freeing the set alone
// leaves them to their owner.
TEST(XMLHolder, ElementsListedWithoutOwningThemAreNotReadOnceFreed) {
  const QString owner = "<PS><P n=\"1\"/><P n=\"2\"/></PS>", sets = "<SETS><SET><REF n=\"1\"/></SET></SETS>";
  const std::vector<std::pair<const char*, std::function<void(TXML&, TXMLElement*)>>> routes = {
      {"document freed", [](TXML&, TXMLElement*) {}},
      {"document cleared", [](TXML& doc, TXMLElement*) { doc.Clear(); }},
      {"document read again", [](TXML& doc, TXMLElement*) { doc.XMLFromString("<R/>"); }},
      {"root deleted", [](TXML& doc, TXMLElement* root) { doc.DeleteElement(root); }},
      {"root's children freed", [](TXML&, TXMLElement* root) { root->ClearElements(); }},
      {"root's children deleted", [](TXML&, TXMLElement* root) { root->DeleteElements(); }},
      {"root's children dropped", [](TXML&, TXMLElement* root) { root->DeleteElementsIf([](auto) { return true; }); }},
      {"root read again", [](TXML&, TXMLElement* root) { root->XMLFromString("<R/>"); }},
      // Into a new tree, the owner first there: added last, or inserted after the owner.
      {"moved and added", [](TXML&, TXMLElement* root) { moveTo(root, false); }},
      {"moved and inserted", [](TXML&, TXMLElement* root) { moveTo(root, true); }},
  };
  for (const bool ownerFirst : {true, false})
    for (const auto& [route, free] : routes) {
      SCOPED_TRACE(std::string(route) + (ownerFirst ? ", owner first" : ", sets first"));
      auto doc = parse("<R>" + (ownerFirst ? owner + sets : sets + owner) + "</R>");
      TXMLElement* root = doc->GetElement(0);
      TXMLElement* ps = root->GetFirstElementByName("PS");
      TXMLElement* set = root->GetFirstElementByName("SETS")->GetElement(0);
      TXMLElement* ref = set->GetElement(0);
      set->setElement(0, ps->GetElement(0));
      delete ref;
      set->AddForeignElement(ps->GetElement(1));
      free(*doc, root);
      doc.reset();
    }
  auto doc = parse("<R>" + owner + sets + "</R>");
  TXMLElement* ps = doc->GetElement(0)->GetElement(0);
  TXMLElement* set = doc->GetElement(0)->GetElement(1)->GetElement(0);
  set->AddForeignElement(ps->GetElement(1));
  set->ClearElements();
  ASSERT_EQ(childNames(*ps), "P P");
  EXPECT_EQ(ps->GetElement(1)->GetAttribute("n"), "2");
  EXPECT_EQ(ps->GetElement(1)->Owner(), ps);
}

TEST(XMLHolder, SearchesByNameIgnoreAsciiCase) {
  auto doc = parse("<R><item n=\"1\"/><X/><ITEM n=\"2\"/><Item n=\"3\"/><X/></R>");
  TXMLElement* r = doc->GetElement(0);
  EXPECT_EQ(r->GetFirstElementByName("Item")->GetAttribute("n"), "1");
  EXPECT_EQ(r->GetLastElementByName("item")->GetAttribute("n"), "3");
  EXPECT_EQ(r->GetFirstElementByName("none"), nullptr);
  EXPECT_EQ(r->ElementAtIndexType("ITEM", 0)->GetAttribute("n"), "1");
  EXPECT_EQ(r->ElementAtIndexType("ITEM", 2)->GetAttribute("n"), "2");
  EXPECT_EQ(r->ElementAtIndexType("ITEM", 4), nullptr);
  EXPECT_EQ(r->IndexOfElementType(r->GetElement(3)), 3);
  EXPECT_EQ(r->IndexOfElementType(r->GetElement(4)), 2);
  EXPECT_EQ(r->GetPreviousElementByName(nullptr), r->GetElement(4));
  EXPECT_EQ(r->GetPreviousElementByName(r->GetElement(3))->GetAttribute("n"), "2");
  EXPECT_EQ(r->GetNextElementByName(nullptr), nullptr);
  TXMLElement stranger(nullptr, "item");
  EXPECT_EQ(r->GetNextElementByName(&stranger), nullptr);
  EXPECT_EQ(TXML().GetPreviousElementByName(nullptr), nullptr);
  // Case rule of element names: only A-Z fold.
  auto accents = parse(QString::fromUtf8("<R><été/></R>"));
  EXPECT_NE(accents->GetElement(0)->GetFirstElementByName(QString::fromUtf8("ÉTÉ")),
            accents->GetElement(0)->GetElement(0));
  EXPECT_EQ(accents->GetElement(0)->GetFirstElementByName(QString::fromUtf8("éTé")),
            accents->GetElement(0)->GetElement(0));
}

// A child is found by its name however many children its holder has, and the right one as the list changes: a name
// that differs in one letter is another, a renamed child goes by its new name, positions follow every change.
TEST(XMLHolder, FindsChildrenByNameThroughEveryChange) {
  for (int count : {4, 31, 32, 300}) {
    SCOPED_TRACE(count);
    TXMLElement r(nullptr, "ALBUM");
    for (int i = 0; i < count; ++i)
      r.NewElement("Image")->SetAttribute("i", IntToStr(i));
    TXMLElement* decoy = r.NewElement("FOLDEX");
    decoy->SetValue("decoy");
    const auto walk = [&r] {
      QStringList seen;
      for (TXMLElement* e = r.GetFirstElementByName("folder"); e; e = r.GetNextElementByName(e))
        seen << e->Value();
      return seen.join(',');
    };
    EXPECT_EQ(walk(), "");
    EXPECT_EQ(r.ValueFromSubElement("FOLDER"), "");
    auto* folder = new TXMLElement(nullptr, "Folder");
    folder->SetValue("first");
    r.InsertElementBefore(r.GetElement(count / 2), folder);
    EXPECT_EQ(r.ValueFromSubElement("FOLDER"), "first");
    r.NewElement("FOLDER")->SetValue("last");
    EXPECT_EQ(walk(), "first,last");
    decoy->SetName("folder");
    EXPECT_EQ(walk(), "first,decoy,last");
    r.Move(r.ElementCount() - 1, 0);
    EXPECT_EQ(walk(), "last,first,decoy");
    r.DeleteElement(folder);
    EXPECT_EQ(walk(), "last,decoy");
    EXPECT_EQ(r.GetFirstElementByName("IMAGE")->GetAttribute("i"), "0");
    EXPECT_EQ(r.ElementAtIndexType("image", count)->GetAttribute("i"), IntToStr(count - 1));
    r.XMLFromString("<ALBUM><Image i=\"x\"/><FOLDER>read</FOLDER></ALBUM>");
    EXPECT_EQ(walk(), "read");
  }
}

// Every child leaves at once, in order and unowned, and the holder's searches no longer find them; a foreign child
// stays its owner's.
TEST(XMLHolder, TakeElementsLeavesTheHolderEmpty) {
  for (int count : {3, 40}) {
    SCOPED_TRACE(count);
    TXMLElement r(nullptr, "R");
    for (int i = 0; i < count; ++i)
      r.NewElement("A")->SetAttribute("i", IntToStr(i));
    TXML other;
    TXMLElement* foreign = other.NewElement("A");
    r.AddForeignElement(foreign);
    ASSERT_NE(r.GetFirstElementByName("a"), nullptr); // the search by name is set up
    std::vector<std::unique_ptr<TXMLElement>> taken;
    for (TXMLElement* e : r.TakeElements())
      if (e != foreign) taken.emplace_back(e);
    ASSERT_EQ(int(taken.size()), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(taken[size_t(i)]->GetAttribute("i"), IntToStr(i));
      EXPECT_EQ(taken[size_t(i)]->Owner(), nullptr);
    }
    EXPECT_EQ(r.ElementCount(), 0);
    EXPECT_EQ(r.GetFirstElementByName("A"), nullptr);
    EXPECT_EQ(foreign->Owner(), &other);
  }
}

TEST(XMLHolder, FirstNextWalkAfterRemovals) {
  TXMLElement r(nullptr, "R");
  for (int i = 0; i < 10; ++i)
    r.NewElement(i % 2 ? "A" : "B")->SetAttribute("i", IntToStr(i));
  auto walk = [&](const QString& name) {
    QStringList seen;
    for (TXMLElement* e = r.GetFirstElementByName(name); e; e = r.GetNextElementByName(e))
      seen << e->GetAttribute("i");
    return seen.join(',');
  };
  EXPECT_EQ(walk("a"), "1,3,5,7,9");
  // Remove while walking: the cache no longer points at the element, so it is looked up again.
  QStringList seen;
  for (TXMLElement* e = r.GetFirstElementByName("A"); e;) {
    TXMLElement* next = r.GetNextElementByName(e);
    if (e->GetAttribute("i") == "3") r.DeleteElement(r.GetElement(0));
    seen << e->GetAttribute("i");
    e = next;
  }
  EXPECT_EQ(seen.join(','), "1,3,5,7,9");
  r.DeleteElement(r.GetFirstElementByName("A"));
  r.DeleteElement(r.GetElement(r.IndexOfElement(r.GetLastElementByName("b"))));
  EXPECT_EQ(walk("A"), "3,5,7,9");
  EXPECT_EQ(walk("B"), "2,4,6");
  QStringList back;
  for (TXMLElement* e = r.GetLastElementByName("a"); e; e = r.GetPreviousElementByName(e))
    back << e->GetAttribute("i");
  EXPECT_EQ(back.join(','), "9,7,5,3");
  EXPECT_EQ(r.ValueFromSubElement("none"), "");
}

TEST(XMLElement, Attributes) {
  TXMLElement e(nullptr, "E");
  EXPECT_FALSE(e.hasAttribute("x"));
  EXPECT_EQ(e.priorityAttributeName(), "");
  EXPECT_EQ(e.AsBriefString(), "E");
  e.SetAttribute("Color", "1");
  e.SetAttribute("Name", "n");
  e.SetAttribute("COLOR", "2"); // in place, under the name as given
  EXPECT_EQ(e.Attributes().Text(), "COLOR=2\r\nName=n\r\n");
  EXPECT_EQ(e.GetAttribute("color"), "2");
  e.prioritiseAttribtue("name");
  EXPECT_EQ(e.priorityAttributeName(), "Name");
  EXPECT_EQ(e.AsBriefString(), "E: Name=n; COLOR=2");
  e.SetAttribute("name", "");
  EXPECT_FALSE(e.hasAttribute("Name"));
  e.clearAttribute("color");
  e.clearAttribute("absent");
  EXPECT_EQ(e.Attributes().Count(), 0);
  EXPECT_EQ(e.AsString(), "<E/>\r\n");
}

// A name matches a whole attribute name (a decoy one character longer or shorter, or differing in its last, does
// not), ignoring case also beyond ASCII (the Kelvin sign folds to k); a name with "=" matches none. A name read from
// a wholly quoted item or through a reference is as long as it reads, not as it was written. Names of 63
// characters and more share what the read lines keep of their names' lengths, names of other lengths none. The same
// on lines as read and on lines changed since.
TEST(XMLElement, AttributeLookUpByWholeNameIgnoringCase) {
  const QString longName = QString(70, u'L'), longDecoy = QString(64, u'L');
  const auto doc =
      parse(QString::fromUtf16(u"<E Nam=\"1\" Name2=\"2\" NAME=\"3\" \u212A=\"kelvin\" \u00C9t\u00E9=\"summer\" "
                               u"a=\"b=c\" Description=\"d\" \"Quoted=q\" x&#65;=\"r\" ") +
            longName + "=\"long\"/>");
  TXMLElement* read = doc->GetElement(0);
  std::unique_ptr<TXMLElement> changed(read->Clone());
  changed->SetAttribute("Added", "x");
  const struct {
    const char16_t* name;
    const char* value;
  } cases[] = {{u"name", "3"},
               {u"Nam", "1"},
               {u"NAME2", "2"},
               {u"Na", ""},
               {u"k", "kelvin"},
               {u"K", "kelvin"},
               {u"\u00E9T\u00C9", "summer"},
               {u"a", "b=c"},
               {u"a=b", ""},
               {u"Name22", ""},
               {u"dESCRIPTIOn", "d"},
               {u"Descriptiom", ""},
               {u"", ""},
               {u"QUOTED", "q"},
               {u"xa", "r"}};
  for (const TXMLElement* e : {read, changed.get()}) {
    for (const auto& c : cases)
      EXPECT_EQ(e->GetAttribute(QString::fromUtf16(c.name)), QString::fromUtf8(c.value))
          << QString::fromUtf16(c.name).toStdString() << (e == read ? " as read" : " changed");
    EXPECT_EQ(e->GetAttribute(longName.toLower()), "long");
    EXPECT_EQ(e->GetAttribute(longDecoy), "");
  }
}

TEST(XMLElement, GetAttributeExLooksThroughChildrenSuffixesAndOwners) {
  auto doc = parse("<ROOT FILE=\"root.mp4\" LANG=\"en\">"
                   "<GROUP MOVIEFILE=\"group.mp4\" FILEX=\"no\"><ITEM FILE=\"own.mp4\"/><ITEM/>"
                   "<ITEM><FILE>child.mp4</FILE></ITEM><ITEM><FILE/></ITEM></GROUP></ROOT>");
  TXMLElement* group = doc->GetElement(0)->GetElement(0);
  const std::pair<int, QString> cases[] = {{0, "own.mp4"}, {1, "group.mp4"}, {2, "child.mp4"}, {3, "group.mp4"}};
  for (const auto& [i, want] : cases)
    EXPECT_EQ(group->GetElement(i)->GetAttributeEx("file"), want) << i;
  EXPECT_EQ(group->GetElement(1)->GetAttributeEx("LANG"), "en");
  EXPECT_EQ(group->GetElement(1)->GetAttributeEx("nothing"), "");
  EXPECT_EQ(doc->GetElement(0)->GetAttributeEx("X"), "");

  TXMLElement* item = group->GetElement(1);
  item->SetAttributeEx("FILE", "group.mp4"); // the inherited value: nothing stored
  EXPECT_FALSE(item->hasAttribute("FILE"));
  item->SetAttributeEx("FILE", "mine.mp4");
  EXPECT_EQ(item->GetAttribute("FILE"), "mine.mp4");
  item->SetAttributeEx("FILE", "");
  EXPECT_FALSE(item->hasAttribute("FILE"));
  TXMLElement* withChild = group->GetElement(2);
  withChild->SetAttributeEx("FILE", "new.mp4");
  EXPECT_EQ(withChild->ValueFromSubElement("FILE"), "new.mp4");
  EXPECT_FALSE(withChild->hasAttribute("FILE"));
  withChild->SetAttributeEx("FILE", "group.mp4");
  EXPECT_EQ(withChild->ElementCount(), 0);
}

TEST(XMLElement, CloneIdenticalAndConvertTags) {
  auto doc = parse("<A x=\"1\"><B y=\"2\">v</B><C><B/></C></A>");
  TXMLElement* a = doc->GetElement(0);
  std::unique_ptr<TXMLElement> copy(a->Clone());
  EXPECT_EQ(copy->Owner(), nullptr);
  EXPECT_EQ(copy->GetElement(1)->Owner(), copy.get());
  EXPECT_EQ(copy->AsString(), a->AsString());
  EXPECT_TRUE(TXMLElementHolder::IdenticalElements(a, copy.get(), true));

  struct Case {
    const char* change;
    bool identicalWithout, identicalWith;
  };
  const Case cases[] = {{"value of a child", true, false},
                        {"attribute case", false, false},
                        {"attribute order", false, false},
                        {"own value", false, false}};
  for (const auto& c : cases) {
    std::unique_ptr<TXMLElement> other(a->Clone());
    const QString change = c.change;
    if (change == "value of a child") other->GetElement(0)->SetValue("w");
    if (change == "attribute case") other->Attributes().SetStrings(0, "X=1");
    if (change == "attribute order") other->Attributes().Insert(0, "z=0");
    if (change == "own value") other->SetValue("v");
    EXPECT_EQ(TXMLElementHolder::IdenticalElements(a, other.get(), false), c.identicalWithout) << c.change;
    EXPECT_EQ(TXMLElementHolder::IdenticalElements(a, other.get(), true), c.identicalWith) << c.change;
  }
  // Documents are compared by their children.
  auto same = parse("<?xml version=\"1.1\"?><A x=\"1\"><B y=\"2\">v</B><C><B/></C></A>");
  EXPECT_TRUE(TXMLElementHolder::IdenticalElements(doc.get(), same.get(), false));
  EXPECT_FALSE(TXMLElementHolder::IdenticalElements(doc.get(), parse("<A/>").get(), false));

  TStringList renames;
  renames.SetText("B=D\r\nD=E\r\nc=F");
  doc->ConvertTags(renames);
  EXPECT_EQ(childNames(*a), "E C");
  EXPECT_EQ(childNames(*a->GetElement(1)), "E");
}

TEST(XMLElement, WriterRules) {
  TXMLElement a(nullptr, "A");
  a.SetValue("hidden");
  a.SetAttribute("t", QString::fromUtf8(" é\"<"));
  a.NewElement("B")->SetValue("x&y");
  EXPECT_EQ(a.AsString(), "<A t=\"&#32;&#233;&quot;&lt;\">\r\n<B>x&amp;y</B>\r\n</A>\r\n");
  TStringList sl;
  sl.Add("before");
  a.AsStrings(sl);
  EXPECT_EQ(sl.Text(), "before\r\n<A t=\"&#32;&#233;&quot;&lt;\">\r\n<B>x&amp;y</B>\r\n</A>\r\n");

  TXML doc;
  doc.SetDocType("Opts");
  doc.NewElement("Opts");
  EXPECT_EQ(doc.AsString(), "<?xml version=\"1.0\"?>\r\n<!DOCTYPE Opts SYSTEM \"Opts.dtd\">\r\n<Opts/>\r\n");
  EXPECT_EQ(doc.Header(), "<?xml version=\"1.0\"?>");
}

TEST(XMLName, Table) {
  const std::pair<QString, bool> cases[] = {{"", true},     {"Tag-1_x@y", true}, {"ends ", false},
                                            {"a.b", false}, {"Zz09", true},      {QString::fromUtf8("é"), false}};
  for (const auto& [text, want] : cases)
    EXPECT_EQ(IsXMLName(text), want) << text.toStdString();
}

TEST(XMLDocument, FilesAndStreams) {
  QTemporaryDir dir;
  const QString name = dir.filePath("user.mvs");
  TXML doc;
  TXMLElement* e = doc.NewElement("USER");
  e->SetAttribute("Name", QString::fromUtf8("Zoë"));
  e->NewElement("NOTE")->SetValue("line 1\r\nline 2");
  doc.XMLToFile(name);
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("<?xml version=\"1.0\"?>\r\n<USER Name=\"Zo&#235;\">\r\n"
                                    "<NOTE>line 1\r\nline 2</NOTE>\r\n</USER>\r\n"));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{"user.mvs"}); // no temporary left

  TXML back;
  TStringList renames;
  renames.Add("NOTE=REMARK");
  back.XMLFromFile(name, &renames);
  EXPECT_EQ(back.GetElement(0)->GetAttribute("Name"), QString::fromUtf8("Zoë"));
  EXPECT_EQ(back.GetElement(0)->ValueFromSubElement("REMARK"), "line 1\r\nline 2");

  // Line breaks of any kind read as CR LF; a mark decides the code page, else UTF-8 or Windows-1252.
  const std::pair<QByteArray, QString> streams[] = {
      {"<A>a\nb\rc</A>", "a\r\nb\r\nc"},
      {"<A>a\r\nb\r\nc</A>", "a\r\nb\r\nc"},
      {"<A>a\r\nb\nc</A>", "a\r\nb\r\nc"},
      {"\xEF\xBB\xBF<A>\xC3\xA9</A>", QString::fromUtf8("é")},
      {"<A>caf\xE9 \x80</A>", QString::fromUtf8("café €")},
      {QByteArray("\xFF\xFE<\0A\0>\0x\0<\0/\0A\0>\0", 18), "x"},
  };
  for (const auto& [bytes, value] : streams) {
    TMemoryStream stream(bytes);
    TXML s;
    s.XMLFromStream(stream);
    ASSERT_EQ(s.ElementCount(), 1);
    EXPECT_EQ(s.GetElement(0)->Value(), value);
  }
  // Positions and excerpts count the CR LF that every line gets, the last one too.
  const std::pair<QByteArray, QString> failures[] = {
      {"   ", "Malformed XML (expecting < at position 6) []"},
      {"<A/>\r\n<B x=\"1", "Illformed XML at 7: in Element B[] (<B x=\"1\r\n)"},
      {"<A/>\n<B x=\"1", "Illformed XML at 7: in Element B[] (<B x=\"1\r\n)"},
      {"<A>a\r\nb\r\n", "Missing end-element: </A>"},
  };
  for (const auto& [bytes, message] : failures) {
    TMemoryStream stream(bytes);
    TXML s;
    try {
      s.XMLFromStream(stream);
      ADD_FAILURE() << "no error for " << bytes.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message) << bytes.toStdString();
    }
  }
  EXPECT_THROW(back.XMLFromFile(dir.filePath("missing.mvs")), EFOpenError);
}
