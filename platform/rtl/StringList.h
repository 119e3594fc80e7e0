// TStringList: an ordered list of texts, each with an optional object pointer, and the
// name=value view the system uses for attributes, parameters and settings.
#pragma once

#include <QString>
#include <QVector>
#include <cstdint>

class TStringList {
public:
  enum TDuplicates { dupIgnore, dupAccept, dupError };

  TStringList() = default;
  virtual ~TStringList() = default;
  TStringList(const TStringList&) = default;
  TStringList& operator=(const TStringList&) = default;

  int Count() const { return fItems.size(); }
  const QString& Strings(int index) const;
  const QString& operator[](int index) const { return Strings(index); }
  void SetStrings(int index, const QString& s);
  void* Objects(int index) const;
  void SetObjects(int index, void* obj);

  // Appends (or, when sorted, inserts in order); returns the position.
  int Add(const QString& s);
  int AddObject(const QString& s, void* obj);
  void AddStrings(const TStringList& other);
  void Insert(int index, const QString& s);
  void InsertObject(int index, const QString& s, void* obj);
  void Delete(int index);
  void Move(int from, int to);
  void Exchange(int a, int b);
  void Clear();
  void Assign(const TStringList& other);

  int IndexOf(const QString& s) const;
  int IndexOfObject(const void* obj) const;
  // Position of the first "name=..." line whose name matches; -1 when none.
  int IndexOfName(const QString& name) const;
  // Binary search in a sorted list; index is where s is or would be.
  bool Find(const QString& s, int& index) const;

  QString Names(int index) const;
  QString ValueFromIndex(int index) const;
  void SetValueFromIndex(int index, const QString& value);
  // The value of the first line with that name; empty when none.
  QString Values(const QString& name) const;
  // Replaces the first such line (or appends one); an empty value removes the line.
  void SetValues(const QString& name, const QString& value);

  // Lines joined, each followed by CR LF.
  QString Text() const;
  // Splits on CR, LF and CR LF.
  void SetText(const QString& text);
  // Comma-separated, items with blanks, commas or quotes in double quotes.
  QString CommaText() const;
  void SetCommaText(const QString& text);
  QString DelimitedText(QChar delimiter) const;

  bool Sorted() const { return fSorted; }
  void SetSorted(bool sorted);
  void Sort();
  bool CaseSensitive() const { return fCaseSensitive; }
  void SetCaseSensitive(bool cs);
  TDuplicates Duplicates() const { return fDuplicates; }
  void SetDuplicates(TDuplicates d) { fDuplicates = d; }
  QChar NameValueSeparator() const { return fSeparator; }
  void SetNameValueSeparator(QChar c) { fSeparator = c; }

  // Text files: read with byte-order-mark detection (see TextFiles.h; at most maxSize bytes), written as
  // UTF-8 with CR LF, atomically.
  void LoadFromFile(const QString& fileName, int64_t maxSize);
  void SaveToFile(const QString& fileName) const;

  QStringList ToQStringList() const;

protected:
  int CompareStrings(const QString& a, const QString& b) const;

private:
  struct Item {
    QString s;
    void* obj = nullptr;
  };
  void checkIndex(int index) const;
  QVector<Item> fItems;
  bool fSorted = false;
  bool fCaseSensitive = false;
  TDuplicates fDuplicates = dupIgnore;
  QChar fSeparator = '=';
};
