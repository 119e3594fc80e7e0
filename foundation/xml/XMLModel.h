// The system's own XML document model: a holder of child elements, the element and the document.
// Element names compare without regard to the case of A-Z, attribute names without regard to case.
#pragma once

#include "foundation/xml/XMLElementPool.h"
#include "foundation/xml/XMLPackedLines.h"
#include "platform/rtl/StringList.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TStream;
class TXMLElement;

// The largest XML file or stream read; a larger one is refused.
constexpr int64_t kMaxXMLFileSize = int64_t(256) << 20;

class TXMLElementHolder {
public:
  explicit TXMLElementHolder(TXMLElementHolder* aOwner = nullptr);
  // Frees the children it owns (not the foreign ones); an element still listed by its owner leaves that list.
  virtual ~TXMLElementHolder();
  TXMLElementHolder(const TXMLElementHolder&) = delete;
  TXMLElementHolder& operator=(const TXMLElementHolder&) = delete;

  // Frees the owned children and empties the list (foreign ones are only dropped).
  virtual void Clear();
  // Appends this node's lines to sl / returns them joined, each followed by CR LF.
  virtual void AsStrings(TStringList& sl) const = 0;
  virtual QString AsString() const = 0;
  virtual void XMLFromStrings(const TStringList& sl) = 0;
  virtual void XMLFromString(const QString& s) = 0;

  TXMLElementHolder* Owner() const { return fOwner; }
  int ElementCount() const { return static_cast<int>(fElements.size()); }
  // nil out of range.
  TXMLElement* GetElement(int index) const;
  // Replaces the reference at a position; ignored out of range; ownership untouched (an element owned
  // elsewhere is then listed here as by AddForeignElement).
  void setElement(int index, TXMLElement* element);

  TXMLElement* NewElement(const QString& name);
  void AddElement(TXMLElement* element);
  // Lists an element without owning it: it is not freed with this holder. Its owner may stand anywhere in
  // the same tree, before or after this holder; an owner outside the tree must outlive this holder.
  void AddForeignElement(TXMLElement* element);
  // nil inserts at the front; a reference that is not a child raises.
  void InsertElementBefore(TXMLElement* beforeMe, TXMLElement* newElement);
  void InsertElementAfter(TXMLElement* afterMe, TXMLElement* newElement);
  // Takes it out of the list without freeing it.
  void RemoveElement(TXMLElement* element);
  // Takes every child out of the list without freeing any, in their order. Removing many children one by one from
  // the front would cost the square of their number.
  std::vector<TXMLElement*> TakeElements();
  // Takes it out of the list and frees it; nil is ignored.
  void DeleteElement(TXMLElement* element);
  // Frees every child, last to first.
  void DeleteElements();
  // Takes out and frees, in one pass, every child that drop answers true for; drop sees each child once, in
  // order, and must leave the list alone. Deleting many children one by one would cost the square of their number.
  void DeleteElementsIf(const std::function<bool(TXMLElement*)>& drop);
  void Move(int oldIndex, int newIndex);

  int IndexOfElement(const TXMLElement* element) const;
  // 1-based rank among the children of the same name; 0 when it is not a child.
  int IndexOfElementType(const TXMLElement* element) const;
  // The i-th (1-based) child of that name, the first for i <= 1, nil when there are fewer.
  TXMLElement* ElementAtIndexType(const QString& name, int i) const;

  // The by-name searches. They keep the position of what they found in `iterator`, so that a
  // First/Next (or Last/Previous) walk over the children is one pass; the cache is their only write.
  TXMLElement* GetFirstElementByName(const QString& name) const;
  TXMLElement* GetLastElementByName(const QString& name) const;
  TXMLElement* GetNextElementByName(const TXMLElement* element) const;
  // For nil: the last child of any name.
  TXMLElement* GetPreviousElementByName(const TXMLElement* element) const;

  QString ValueFromSubElement(const QString& elementName) const;
  // True when holder is this one or one of its owners up the chain.
  bool OwnedBy(const TXMLElementHolder* holder) const;
  // Names, attribute lines and values equal (exact); with subElements the children too, recursively.
  // A document counts as equal to anything at its own level and is compared by its children.
  static bool IdenticalElements(const TXMLElementHolder* e, const TXMLElementHolder* f, bool subElements);
  // Lines "old=new": every element of the tree whose name equals old exactly is renamed.
  void ConvertTags(const TStringList& renames);

  // Diff and merge of trees (XMLDiff.h). Adds the children of the diff tree from baseXML to thisXML.
  void XMLFromDiff(const TXMLElementHolder* baseXML, const TXMLElementHolder* thisXML);
  // Adds the children of the tree that the diff tree newXML describes against baseXML (and, when all three
  // are elements, sets this element's attributes). A back marker may empty and refill baseXML.
  void XMLFromMerge(TXMLElementHolder* baseXML, const TXMLElementHolder* newXML);
  // Additive merge: missing children are copied, missing or empty attributes filled, Depth levels deep
  // (-1: no limit, 0: this level only).
  void mergeXML(const TXMLElementHolder* other, bool MatchName, int Depth);
  // Deletes, at every depth, each child whose name begins with "velmora:".
  void XMLStripSchema();

protected:
  // The first child of that name from position `from` on, or -1. A holder of many children answers from an index
  // of their positions by name, made when first asked (its only write), so that a look-up in an album of thousands
  // of pictures does not compare every name.
  int findChild(QStringView name, int from = 0) const;
  // Every change to the list but an append, and every child renamed, drops the index; an append keeps it in step.
  void forgetNames();
  void appended();
  void freeOwnedChildren();
  // Notes on this holder and its owners up the chain that an element below them lists one it does not own.
  void noteForeignBelow();
  // Before a tree is freed: takes the elements listed without being owned out of every list below this
  // holder that noted one, while they may still be read. Freeing then reads no element it does not free,
  // whatever order the owners are freed in.
  void dropForeignBelow();

  TXMLElementHolder* fOwner;
  TXMLChildList fElements;
  // Position cache of the by-name searches.
  mutable std::atomic<int> iterator{-1};
  // Set by noteForeignBelow, cleared by dropForeignBelow.
  bool fForeignBelow = false;

private:
  struct TNameIndex;
  const TNameIndex* names() const;
  mutable std::atomic<TNameIndex*> fNames{nullptr};

  friend class TXMLParser;
  friend class TXMLElement;
};

class TXMLElement final : public TXMLElementHolder {
public:
  explicit TXMLElement(TXMLElementHolder* aOwner = nullptr, const QString& name = QString());
  ~TXMLElement() override;

  // Elements live on the heap or in the blocks of a pool (the reader's, or that of the thread's carving while
  // one is alive: a tree copied or merged in one go is then carved as a read one is); delete frees either.
  static void* operator new(std::size_t size) { return TXMLElementPool::AllocateHere(size); }
  static void* operator new(std::size_t size, TXMLElementPool& pool) { return pool.Allocate(size); }
  static void operator delete(void* p, std::size_t size) { TXMLElementPool::Release(p, size); }
  static void operator delete(void* p, TXMLElementPool&) { TXMLElementPool::Release(p, sizeof(TXMLElement)); }

  // Frees the owned children and empties the attributes; name and value stay.
  void Clear() override;
  void AsStrings(TStringList& sl) const override;
  QString AsString() const override;
  // Frees the children, empties the attributes and reads one element from the text into this one
  // (the value is replaced only when the text gives one).
  void XMLFromStrings(const TStringList& sl) override;
  void XMLFromString(const QString& s) override;

  const QString& Name() const { return fName; }
  void SetName(const QString& name);
  const QString& Value() const { return fValue; }
  void SetValue(const QString& value) { fValue = value; }
  // The name=value lines in document order.
  TStringList& Attributes();
  const TStringList& Attributes() const;
  // The same lines read without building the list: their number and each one (0 <= index < count).
  int AttributeCount() const;
  QStringView AttributeLine(int index) const;

  // The first attribute of that name; empty when absent.
  QString GetAttribute(const QString& name) const;
  // The same as a view, which holds while the attributes do not change.
  QStringView AttributeView(QStringView name) const;
  // Replaces the first line of that name in place, or appends one; an empty value removes it.
  void SetAttribute(const QString& name, const QString& value);
  bool hasAttribute(const QString& name) const;
  void clearAttribute(const QString& name);
  // Moves that attribute to the front, so that it is written first.
  void prioritiseAttribtue(const QString& name);
  QString priorityAttributeName() const;
  // Looks the name up in child elements, attributes, attribute-name endings, then up the owner chain.
  QString GetAttributeEx(const QString& name) const;
  // Stores the value unless the owner chain already gives it.
  void SetAttributeEx(const QString& name, const QString& value);

  // Frees the owned children; attributes and value stay.
  void ClearElements();
  // Deep copy without owner.
  TXMLElement* Clone() const;
  // "NAME: a=1; b=2".
  QString AsBriefString() const;

private:
  int attributeIndex(QStringView name) const;
  // The list, made and filled from the packed lines when it is first asked for.
  TStringList& unpackedAttributes() const;

  QString fName;
  // Lines read from a text stay packed until the list is first asked for; while they are packed there
  // is no list. The list is made when first needed.
  mutable TPackedLines fPackedAttributes;
  mutable std::unique_ptr<TStringList> fAttributes;
  QString fValue;

  friend class TXMLParser;
};

static_assert(alignof(TXMLElement) <= TXMLElementPool::kAlignment);

class TXML : public TXMLElementHolder {
public:
  TXML();

  void AsStrings(TStringList& sl) const override;
  QString AsString() const override;
  void XMLFromStrings(const TStringList& sl) override;
  void XMLFromString(const QString& s) override;
  // Reads the file as text lines (byte-order mark honoured, else the default code page), parses it and
  // renames the tags of tagConvert when given. A file or stream larger than kMaxXMLFileSize raises
  // EReadError.
  virtual void XMLFromFile(const QString& fileName, const TStringList* tagConvert = nullptr);
  void XMLFromStream(TStream& aStream, const TStringList* tagConvert = nullptr);
  // Reads the stream as XMLFromStream does, raising where it would, without building the tree below the top level.
  static void CheckXMLStream(TStream& stream);
  // Writes AsStrings in the default code page without a mark, CR LF after every line, atomically.
  void XMLToFile(const QString& fileName) const;

  // The prolog line; writing sets the default one when it is empty.
  const QString& Header() const { return fHeader; }
  void SetHeader(const QString& header) { fHeader = header; }
  const QString& DocType() const { return fDocType; }
  void SetDocType(const QString& docType) { fDocType = docType; }
  // Whether the text last read had an element name holding the diff prefix (XMLDiff.h) anywhere in it, before any
  // renames. A tree read without one has nothing for XMLStripSchema to remove, nor has a merge with it.
  bool ReadMarkedNames() const { return fReadMarkedNames; }

private:
  mutable QString fHeader;
  QString fDocType;
  bool fReadMarkedNames = false;

  friend class TXMLParser;
};

// True when every character is a letter A-Z or a-z, a digit, "-", "_" or "@"; an empty text counts.
bool IsXMLName(const QString& text);
