/*
 * Checks a content tree for broken references, duplicate names and missing files, collecting one
 * text per problem. CheckContent drives a Checker through three passes in a fixed order: gather
 * the Names of items in the defining sections, check every reference against those Names, then
 * walk the whole tree for attributes that name files or folders. The definitions map is the state
 * the first two passes share. The file pass looks names up through the TSarnImageFiles handed in.
 */
#include "tools/democheck/DemoCheck.h"

#include "platform/rtl/FileUtils.h"

#include <QHash>
#include <QSet>

namespace {

// Sections whose children are the items that references point at, by the items' element name.
const struct {
  // The top-level element name of a defining section.
  const char* section;
  // The child element name that defines an item; also the key under which the definitions map
  // stores the Names.
  const char* item;
} kDefinitions[] = {{"MOVIES", "MOVIE"},           {"IMAGES", "IMAGE"},           {"PRESENTATIONS", "PRESENTATION"},
                    {"MOVIEGROUPS", "MOVIEGROUP"}, {"IMAGEGROUPS", "IMAGEGROUP"}, {"FEATURES", "FEATURE"},
                    {"PRODUCTS", "PRODUCT"}};
// Sections whose children hold references to items.
const char* const kReferenceHolders[] = {"MOVIEGROUPS", "IMAGEGROUPS", "PRESENTATIONS", "FEATURES", "SEQUENCES"};
// Attributes that name a file of the data folder.
const char* const kFileAttributes[] = {"THUMBNAIL", "FILENAME", "PREVIEW", "HIDDENTHUMBNAIL", "Text"};

// Gives the direct children of h in order, so the loops below can use range-for.
QList<TXMLElement*> children(const TXMLElementHolder& h) {
  QList<TXMLElement*> list;
  for (int i = 0; i < h.ElementCount(); ++i)
    list << h.GetElement(i);
  return list;
}

// False for a null element; otherwise compares the element name with SameText.
bool named(const TXMLElement* e, const char* name) {
  return e && SameText(e->Name(), name);
}

struct Checker {
  TSarnImageFiles& files;
  QStringList problems;
  QHash<QString, QStringList> definitions; // upper-case element name -> Names

  // Only top-level sections are searched. Each defining section is also checked for duplicate
  // names, and its children with another element name stay out of the map.
  void collectDefinitions(const TXMLElement& root) {
    for (TXMLElement* section : children(root))
      for (const auto& d : kDefinitions)
        if (named(section, d.section)) {
          checkUniqueChildren(*section);
          for (TXMLElement* item : children(*section))
            if (named(item, d.item)) definitions[d.item] << item->GetAttribute("Name");
        }
  }

  void checkUniqueChildren(const TXMLElement& section) {
    QSet<QString> seen;
    for (TXMLElement* item : children(section)) {
      // The key joins the upper-cased element name and the lower-cased Name, so MOVIE Name="Intro"
      // and movie Name="INTRO" both give MOVIE\intro and the second is reported; a third copy is
      // reported again.
      const QString key = item->Name().toUpper() + '\\' + item->GetAttribute("Name").toLower();
      if (item->GetAttribute("Name").isEmpty()) continue;
      if (seen.contains(key))
        problems
            << QString("Duplicate name: %1 \"%2\" in %3").arg(item->Name(), item->GetAttribute("Name"), section.Name());
      seen.insert(key);
    }
  }

  void checkReference(const TXMLElement& ref, const TXMLElement& holder) {
    const QString name = ref.GetAttribute("Name");
    if (name.isEmpty()) return;
    const QString kind = ref.Name().toUpper();
    // The kind is the reference's own element name, so only element names listed in kDefinitions
    // can ever match.
    if (!definitions.contains(kind)) {
      problems << QString("%1 \"%2\" in %3 \"%4\" refers to an unknown kind of item")
                      .arg(ref.Name(), name, holder.Name(), holder.GetAttribute("Name"));
      return;
    }
    const QStringList& targets = definitions[kind];
    if (targets.contains(name)) return;
    // For example, a reference Name="intro" whose only target is "Intro" fails the exact test
    // above and is reported here.
    if (targets.contains(name, Qt::CaseInsensitive)) {
      problems << QString("%1 \"%2\" in %3 \"%4\" differs in case from its target")
                      .arg(ref.Name(), name, holder.Name(), holder.GetAttribute("Name"));
      return;
    }
    // This runs after the case test, so a FEATURE's PRESENTATION reference that differs only in
    // case is still reported.
    if (named(&holder, "FEATURE") && kind == "PRESENTATION") return; // skipped by the program
    problems << QString("%1 \"%2\" in %3 \"%4\" names nothing")
                    .arg(ref.Name(), name, holder.Name(), holder.GetAttribute("Name"));
  }

  void checkReferences(const TXMLElement& root) {
    for (TXMLElement* section : children(root)) {
      // Every user subsection is checked for duplicates, but only its FAVORITES and SEQUENCES hold
      // references; the top-level rules below are skipped for USERDEFAULT.
      if (named(section, "USERDEFAULT")) {
        for (TXMLElement* userSection : children(*section)) {
          checkUniqueChildren(*userSection);
          if (named(userSection, "FAVORITES"))
            for (TXMLElement* ref : children(*userSection))
              checkReference(*ref, *userSection);
          if (named(userSection, "SEQUENCES"))
            for (TXMLElement* seq : children(*userSection))
              for (TXMLElement* ref : children(*seq))
                checkReference(*ref, *seq);
        }
        continue;
      }
      if (named(section, "FAVORITES"))
        for (TXMLElement* ref : children(*section))
          checkReference(*ref, *section);
      // Every child of a holder counts as a reference except DEFAULT, STRING and CONFIG elements.
      for (const char* holderSection : kReferenceHolders)
        if (named(section, holderSection))
          for (TXMLElement* holder : children(*section))
            for (TXMLElement* ref : children(*holder))
              if (!named(ref, "DEFAULT") && !named(ref, "STRING") && !named(ref, "CONFIG"))
                checkReference(*ref, *holder);
    }
  }

  void checkFile(const TXMLElement& e, const QString& attribute, const QString& value) {
    if (value.isEmpty() || value.contains('%')) return; // macros are expanded by the program
    if (!files.FileExists(value))
      problems << QString("%1 \"%2\": %3 \"%4\" is neither in a container nor in the data folder")
                      .arg(e.Name(), e.GetAttribute("Name"), attribute, value);
  }

  // Recurses through every element, not only sections, checking each file-naming attribute and
  // each FOLDER attribute.
  void checkFiles(const TXMLElement& e) {
    const TStringList& attrs = e.Attributes();
    for (int i = 0; i < attrs.Count(); ++i) {
      const QString name = attrs.Names(i), value = attrs.ValueFromIndex(i);
      bool isFile = false;
      for (const char* a : kFileAttributes)
        isFile = isFile || SameText(name, a);
      // MOVIE names a file only on MOVIE elements, and Hidden only on IMAGES elements.
      if (SameText(name, "MOVIE") && named(&e, "MOVIE")) isFile = true;
      if (SameText(name, "Hidden") && named(&e, "IMAGES")) isFile = true;
      if (isFile) checkFile(e, name, value);
      if (SameText(name, "FOLDER") && !DirectoryExists(value))
        problems << QString("%1 \"%2\": FOLDER \"%3\" is not a folder").arg(e.Name(), e.GetAttribute("Name"), value);
    }
    for (TXMLElement* c : children(e))
      checkFiles(*c);
  }
};

} // namespace

QStringList CheckContent(const TXMLElement& root, TSarnImageFiles& files) {
  Checker c{files, {}, {}};
  // Must run before checkReferences, which looks every Name up in the map this fills.
  c.collectDefinitions(root);
  c.checkReferences(root);
  c.checkFiles(root);
  return c.problems;
}
