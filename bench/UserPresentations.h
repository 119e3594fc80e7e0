// A user file holding n presentations of five items each (animations and pictures of the demo content), for the
// benches that start the program on many of the user's presentations.
#pragma once

#include <QChar>
#include <QString>

inline QString UserPresentationsFile(int n) {
  QString xml = "<?xml version=\"1.0\"?>\r\n<VELMORA><SEQUENCES>\r\n";
  for (int i = 0; i < n; ++i)
    xml += QString("<SEQUENCE Name=\"Patient %1\" DISPLAYNAME=\"Patient %1\"><MOVIE Name=\"GoodOpenNoMusclesSide\"/>"
                   "<Image Name=\"Molars\"/><MOVIE Name=\"ChewingCycle\"/><Image Name=\"Incisors\"/>"
                   "<MOVIE Name=\"GoodCloseFront\"/></SEQUENCE>\r\n")
               .arg(i + 1, 5, 10, QChar('0'));
  return xml + "</SEQUENCES></VELMORA>\r\n";
}
