/*
 * Checks the reading of the byte buffer that a Firebird server returns for a database information
 * request, and the building of a connection name. No server is needed: three small helpers
 * assemble replies in the same layout, and InterpretarInfoBase turns them into page size, users
 * and version. The damaged replies matter as much as the good one, because the lengths inside the
 * buffer cannot be assumed to fit it.
 */
#include "dbmender/zFirebirdInfoBase.h"

#include <gtest/gtest.h>
#include <ibase.h>

namespace {

// An item is one code byte, a two-byte length with the low byte first, and then the data.
QByteArray item(char _AItem, const QByteArray &_ADados)
{
    QByteArray r(1, _AItem);
    r += static_cast<char>(_ADados.size() & 0xFF);
    r += static_cast<char>((_ADados.size() >> 8) & 0xFF);
    return r + _ADados;
}

// A list starts with a count byte, and each text follows its own length byte, so neither the count
// nor a length may exceed 255.
QByteArray textos(const QList<QByteArray> &_ATextos)
{
    QByteArray r(1, static_cast<char>(_ATextos.size()));
    for (const QByteArray &t : _ATextos)
        r += static_cast<char>(t.size()) + t;
    return r;
}

QByteArray usuario(const QByteArray &_ANome)
{
    // The name carries its own length byte inside the item, which makes the item one byte longer
    // than the name.
    return item(isc_info_user_names, static_cast<char>(_ANome.size()) + _ANome);
}

TEST(InfoBase, NomeDaBase)
{
    const struct
    {
        // The port is written even without a server, and the colon before the file appears when
        // either of them is given.
        const char *servidor, *porta, *arquivo, *esperado;
    } casos[] = {
        {"LocalHost", "3050", "/opt/zmalvero/malvero.fdb", "LocalHost/3050:/opt/zmalvero/malvero.fdb"},
        {"LocalHost", "", "/opt/zmalvero/malvero.fdb", "LocalHost:/opt/zmalvero/malvero.fdb"},
        {"", "", "/opt/zmalvero/malvero.fdb", "/opt/zmalvero/malvero.fdb"},
        {"", "3050", "/b.fdb", "/3050:/b.fdb"},
        {"srv", "3051", "", "srv/3051:"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(
            NomeBaseConexao(QString::fromUtf8(c.servidor), QString::fromUtf8(c.porta), QString::fromUtf8(c.arquivo)),
            QString::fromUtf8(c.esperado));
}

TEST(InfoBase, RespostaDoServidor)
{
    // The page size bytes 00 20 mean 0x2000 = 8192; their count is given explicitly because the
    // first is zero. The filler after isc_info_end must be ignored.
    const QByteArray resposta = item(isc_info_page_size, QByteArray("\x00\x20", 2)) + usuario("SYSDBA") + usuario("ANA")
                                + usuario("SYSDBA")
                                + item(isc_info_firebird_version,
                                       textos({"LI-V3.0.11.33637 Firebird 3.0", "LI-V3.0.11.33637 Firebird 3.0/tcp"}))
                                + item(isc_info_isc_version, textos({"LI-V6.3.11.33637 Firebird 3.0"}))
                                + QByteArray(1, isc_info_end) + QByteArray(20, '\x7f');
    // Starts as true so that the check proves the function clears it.
    bool truncada = true;
    const TzInfoBase i = InterpretarInfoBase(resposta, &truncada);
    EXPECT_FALSE(truncada);
    EXPECT_EQ(i.PageSize, 8192);
    // One entry per connection: the repeated name is kept, in the order received.
    EXPECT_EQ(i.Usuarios, (QStringList{QStringLiteral("SYSDBA"), QStringLiteral("ANA"), QStringLiteral("SYSDBA")}));
    // The first text of the list is used, and the Firebird version wins over the isc one.
    EXPECT_EQ(i.Versao, QStringLiteral("LI-V3.0.11.33637 Firebird 3.0"));
}

TEST(InfoBase, SemVersaoDoFirebirdUsaADoIsc)
{
    const TzInfoBase i = InterpretarInfoBase(item(isc_info_isc_version, textos({"WI-V2.5.9.27139 Firebird 2.5"}))
                                             + QByteArray(1, isc_info_end));
    EXPECT_EQ(i.Versao, QStringLiteral("WI-V2.5.9.27139 Firebird 2.5"));
}

TEST(InfoBase, RespostaCortadaOuMalFormada)
{
    bool truncada = false;
    TzInfoBase i = InterpretarInfoBase(usuario("SYSDBA") + QByteArray(1, isc_info_truncated), &truncada);
    EXPECT_TRUE(truncada);
    // What came before the cut is still returned.
    EXPECT_EQ(i.Usuarios.size(), 1);

    // Tamanho maior que o resto do buffer: para sem ler fora dele.
    QByteArray ruim = item(isc_info_page_size, QByteArray("\x00\x20", 2));
    // The length bytes ff 7f announce 32767 bytes, but nothing follows. The page size read earlier
    // must survive.
    ruim += QByteArray("\x35\xff\x7f", 3);
    i = InterpretarInfoBase(ruim, &truncada);
    EXPECT_TRUE(truncada);
    EXPECT_EQ(i.PageSize, 8192);
    EXPECT_TRUE(i.Usuarios.isEmpty());

    // Lista de textos que diz ter mais do que tem.
    i = InterpretarInfoBase(item(isc_info_firebird_version, QByteArray("\x03\x40", 2)), &truncada);
    // The list announces three texts and the first claims 64 bytes, with no data after it, so no
    // version is produced.
    EXPECT_TRUE(i.Versao.isEmpty());
}

} // namespace
