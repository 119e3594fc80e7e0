// A session log for the tests of the log's pages: an entry before any session, a closed session "Smith" with an
// excluded picture, an entry between sessions and the open session "Jones".
#pragma once

#include "foundation/xml/XMLModel.h"

inline void FillSessionLog(TXMLElement* log) {
  log->Clear();
  int64_t stamp = 63932754600000; // 12 December 2026, 10:30
  auto add = [&](const char* element, const char* name, const char* type = nullptr) {
    TXMLElement* e = log->NewElement(element);
    if (type) {
      e->SetAttribute("MARKTYPE", type);
      e->SetAttribute("TITLE", name);
    } else {
      e->SetAttribute("DISPLAYNAME", name);
      e->SetAttribute("FILENAME", QString("/content/") + name + ".dat");
    }
    e->SetAttribute("TIMESTAMP", QString::number(stamp += 97000));
    return e;
  };
  add("Image", "Lower jaw, left");
  add("SESSIONMARKER", "Smith", "START")->NewElement("NOTES")->SetValue("Check-up");
  add("MOVIE", "Opening and closing");
  add("Image", "Crown preparation")->SetAttribute("EXCLUDEFROMREPORT", "Y");
  add("SESSIONMARKER", "", "END");
  add("Image", "Bite from the side");
  add("SESSIONMARKER", "Jones", "START");
  add("MOVIE", "Grinding at night");
}
