// The number a user picture's title is counted under in the usage statistics.
#pragma once

#include <QString>
#include <cstdint>

int32_t UserImageHash(const QString& text);
