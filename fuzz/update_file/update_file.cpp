// An update file over arbitrary bytes: the document, its name, its dates and the confinement of every
// path it names.
#include "foundation/updatefiles/UpdateFields.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdatePaths.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  TXML doc;
  try {
    doc.XMLFromStream(stream);
  } catch (const Exception&) {
    return 0;
  }
  const TXMLElement* root = UpdateRoot(doc);
  if (!root) return 0;
  UpdateFileStem(root);
  IsUpdateProductText(root->GetAttribute(QStringLiteral("PRODUCT")));
  IsUpdateVersionText(root->GetAttribute(QStringLiteral("VERSION")));
  IsUpdateDateText(root->GetAttribute(QStringLiteral("DATE")));
  for (int i = 0; i < root->ElementCount(); ++i) {
    const TXMLElement* e = root->GetElement(i);
    try {
      ParseUpdateDate(e->GetAttributeEx(QStringLiteral("DATE")));
    } catch (const EConvertError&) {
    }
    const QString destination = e->GetAttribute(QStringLiteral("DESTINATION"));
    try {
      ConfineUpdatePath(destination, QStringLiteral("/usr/bin"), QStringLiteral("/tmp"));
    } catch (const EUpdatePath&) {
    }
    IsProgramFile(destination, QStringLiteral("/usr/bin"));
  }
  return 0;
}
