#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <iconv.h>

namespace testsupport {

// The text in a legacy charset, by glibc's converter (not the code under test).
inline QByteArray encoded(const QString &text, const char *charset)
{
    const iconv_t descriptor = iconv_open(charset, "UTF-8");
    EXPECT_NE(descriptor, iconv_t(-1)) << charset;
    QByteArray input = text.toUtf8();
    QByteArray output(input.size() * 4 + 16, '\0');
    char *in = input.data();
    size_t inLeft = size_t(input.size());
    char *out = output.data();
    size_t outLeft = size_t(output.size());
    EXPECT_NE(iconv(descriptor, &in, &inLeft, &out, &outLeft), size_t(-1)) << charset;
    iconv_close(descriptor);
    output.truncate(output.size() - qsizetype(outLeft));
    return output;
}

} // namespace testsupport
