// A data folder and a user folder in a temporary place, a file tree over them, and a store that loads from them.
#pragma once

#include "tests/content/ContentTestHost.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/TextFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class ContentFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    QDir(tmp.path()).mkpath("data");
    QDir(tmp.path()).mkpath("user");
    QDir(tmp.path()).mkpath("shared");
    dataDir = tmp.path() + "/data/";
    userDir = tmp.path() + "/user/";
    sharedDir = tmp.path() + "/shared/";
    previousTree = GlobalImageFiles;
    GlobalImageFiles = &tree;
    NewStore();
  }
  void TearDown() override { GlobalImageFiles = previousTree; }

  // A fresh store (a new start of the program) over the same folders.
  void NewStore() {
    store = std::make_unique<TContentStore>(host);
    store->basePath = dataDir;
    store->baseFilename = dataDir + "Velmora.mvi";
    store->userFilename = userDir + "Velmora.mvs";
  }
  static void Write(const QString& fileName, const QString& text) { WriteTextFile(fileName, text); }
  // An XML file: the declaration and the body.
  static void WriteXML(const QString& fileName, const QString& body) {
    Write(fileName, "<?xml version=\"1.0\"?>\r\n" + body);
  }
  void WriteBase(const QString& body) { WriteXML(store->baseFilename, body); }
  void WriteUser(const QString& body) { WriteXML(store->userFilename, body); }
  void ShareInto() {
    host.SetOption("SharedMVS", "True");
    host.SetOption("SharedMVSFile", sharedDir);
  }
  QString SharedFile() const { return sharedDir + "Velmora.mvs"; }
  static std::unique_ptr<TXML> ReadDoc(const QString& fileName) {
    auto doc = std::make_unique<TXML>();
    doc->XMLFromFile(fileName);
    return doc;
  }
  static QString Attr(TXMLElement* e, const QString& name) { return e ? e->GetAttribute(name) : QString("<none>"); }

  QTemporaryDir tmp;
  QString dataDir, userDir, sharedDir;
  TSarnImageFiles tree;
  TSarnImageFiles* previousTree = nullptr;
  TTestHost host;
  std::unique_ptr<TContentStore> store;
};

// The smallest content that loads.
inline const QString kMinimalContent =
    "<VELMORA><MOVIES><MOVIE Name=\"A\"/><MOVIE Name=\"B\"/></MOVIES><MOVIEGROUPS/></VELMORA>";
