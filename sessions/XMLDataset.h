// A record source over an XML tree: a dataset element holding a field list and a data element whose
// row elements carry the values (as attributes, or as child elements by position or by name). The tree
// stays the caller's and is read in place.
#pragma once

#include "platform/report/DataSet.h"
#include "platform/rtl/StringList.h"

#include <memory>

class TXMLElement;
class TXMLElementHolder;

VELMORA_EXCEPTION(EXMLDatasetException, Exception)

class TXMLDataset : public TDataSet {
public:
  TXMLDataset();
  ~TXMLDataset() override;

  QString TagDataset = QStringLiteral("DataSet");
  QString TagFields = QStringLiteral("Fields");
  QString TagData = QStringLiteral("Data");
  QString TagRow = QStringLiteral("Row");
  QString TagValue = QStringLiteral("V");
  bool UseAttributes = false;

  TXMLElementHolder* XML() const { return fXML; }
  // Forgets the field list, data element, active row and row count, closes, and opens again on a tree.
  void SetXML(TXMLElementHolder* Value);
  TXMLElement* DataXML();
  // Opens when a field list of more than one line is known.
  void SetDataXML(TXMLElement* Value);
  TXMLElement* FieldsXML();
  // The field list's lines (empty without one).
  TStringList FieldsXMLString();
  // Closes, parses the lines into the field list (made standalone when there is none) and opens again
  // when the data element is known and more than one line was given.
  void SetFieldsXMLString(const TStringList& lines);

  int RecordCount() override;
  int RecNo() const override;
  bool BookmarkValid(TBookmark bookmark) const override;
  int CompareBookmarks(TBookmark b1, TBookmark b2) const override;
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;

  // The text of field in the active row, found as the value is found; empty without a row.
  QString FieldText(const TField& field) const;
  TXMLElement* CurrentRow() const { return fCurrent; }

protected:
  void InternalOpen() override;
  void InternalClose() override;
  void InternalFirst() override;
  TGetResult GetRecord(TGetMode mode) override;
  bool InternalLast() override;
  void InternalSetRecNo(int value) override;
  TBookmark InternalGetBookmark() const override;
  void InternalGotoBookmark(TBookmark bookmark) override;
  bool GetFieldData(const TField& field, QVariant* value) const override;
  void SetFieldData(const TField& field, const QVariant& value) override;
  void InternalInsert(TInsertPlace place) override;
  void InternalAddRecord(const QVariantList& values) override;
  void InternalEdit() override;
  void InternalPost() override;
  void InternalCancel() override;
  void InternalDelete() override;

private:
  TXMLElement* datasetElement() const;
  TXMLElement* findData();
  TXMLElement* findFields();
  TXMLElement* valueElement(const TField& field) const;
  TXMLElement* nextRow(TXMLElement* row) const;
  TXMLElement* priorRow(TXMLElement* row) const;
  TXMLElement* lastRow() const;
  // After deleting a row: its next sibling row, else its previous one.
  TXMLElement* neighbourOf(TXMLElement* row) const;
  void deleteRow(TXMLElement* row);

  TXMLElementHolder* fXML = nullptr;
  TXMLElement* fData = nullptr;
  TXMLElement* fFields = nullptr;
  std::unique_ptr<TXMLElement> fOwnedFields;
  TXMLElement* fCurrent = nullptr;
  int fRecordCount = -1;
  std::unique_ptr<TXMLElement> fEditCopy;
  TXMLElement* fInserted = nullptr;
};
