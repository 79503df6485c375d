/*
 * Copies UDF libraries from the program's "udf_linux64" or "udf_linux32" folder to the "UDF"
 * folder of the Firebird instance. Executar finds the instance first, because both folder names
 * depend on it, then lists the two folders, filters the names and copies what is left. The steps
 * share the lists Arquivos and ArquivosDestino, so both must be filled before CopiarArquivos runs.
 */
#include "dbmender/zUtilCopiarUDFs.h"

#include "platform/zCaminhos.h"
#include "platform/zFirebirdInstalacao.h"
#include "shared/zExcecao.h"
#include "shared/zListarArquivos.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilMini.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/utsname.h>

namespace {

const QString ZUdf = QStringLiteral("zudf.so");
const QString FreeAdhocUDF = QStringLiteral("FreeAdhocUDF.so");

// Nomes (sem pasta) dos arquivos de uma pasta, sem descer nas subpastas.
QStringList nomesDosArquivos(const QString &_APasta)
{
    // Both folders go through this function, so the lists hold bare names and can be compared with
    // each other.
    TzListaNumerada lista;
    ListarArquivos(_APasta, QString(), QString(), &lista, nullptr, 0);
    QStringList r;
    r.reserve(lista.size());
    for (const TzItemNumerado &i : lista)
        r << QFileInfo(i.Texto).fileName();
    return r;
}

} // namespace

// For example, a 64-bit system with "/opt/firebird/" gives "linux64", while
// "/usr/lib/i386-linux-gnu/firebird/" gives "linux32" on the same system.
QString PastaPlataformaUDF(bool _ASistema64, const QString &_AInstancia)
{
    return _ASistema64 && !_AInstancia.contains(QStringLiteral("/i386-linux-gnu/")) ? QStringLiteral("linux64")
                                                                                    : QStringLiteral("linux32");
}

void FiltrarUDFs(QStringList &_AArquivos, const QStringList &_ADestino)
{
    // Case is ignored, so "ZUDF.SO" in the destination also holds back "zudf.so", though Linux
    // would let both exist.
    _AArquivos.removeIf([&](const QString &_ANome) { return _ADestino.contains(_ANome, Qt::CaseInsensitive); });
    // Looks at the destination alone: when FreeAdhocUDF.so is just in the source folder, both
    // libraries stay in the list.
    if (_AArquivos.contains(ZUdf, Qt::CaseInsensitive) && _ADestino.contains(FreeAdhocUDF, Qt::CaseInsensitive))
        _AArquivos.removeIf([](const QString &_ANome) { return _ANome.compare(ZUdf, Qt::CaseInsensitive) == 0; });
}

bool SistemaDe64Bits()
{
    if (sizeof(void *) == 8)
        return true;
    // Reached by a 32-bit program, which may still run on a 64-bit kernel.
    utsname u{};
    if (uname(&u) != 0)
        throw EzErro(TextoUltimoErroWindows());
    const QByteArray maquina(u.machine);
    // "x86_64" and "aarch64" contain "64" and "i686" does not; "s390x" is 64-bit without showing
    // it, hence the separate test.
    return maquina.contains("64") || maquina == "s390x";
}

TzCopiarUDFs::TzCopiarUDFs(const QString &_ADirPrograma)
    : FDirPrograma(_ADirPrograma.isEmpty() ? zCaminhos::DirPrograma() : zCaminhos::IncluirBarra(_ADirPrograma))
{}

QString TzCopiarUDFs::PastaPlataforma() const { return PastaPlataformaUDF(SistemaDe64Bits(), FInstancia); }

QString TzCopiarUDFs::PastaOrigem() const
{
    return FDirPrograma + QStringLiteral("udf_") + PastaPlataforma() + QLatin1Char('/');
}

// A pasta das UDFs do Firebird no Linux é "UDF" (Debian e o instalador do projeto).
QString TzCopiarUDFs::PastaDestino() const { return zCaminhos::IncluirBarra(FInstancia) + QStringLiteral("UDF/"); }

void TzCopiarUDFs::Executar()
{
    // Must come first: PastaOrigem picks the platform folder from FInstancia.
    FInstancia = zFirebirdInstalacao::DiretorioInstanciaFirebird();
    if (FInstancia.isEmpty())
        return;
    // Sem a pasta o botão pareceria não fazer nada.
    if (!QFileInfo(PastaOrigem()).isDir()) {
        MostrarMensagem(QStringLiteral("A pasta das UDFs \"%1\" não existe na pasta do programa: nenhuma UDF foi "
                                       "copiada.")
                            .arg(PastaOrigem()));
        return;
    }
    ListarOrigem();
    ListarDestino();
    CopiarArquivos();
}

void TzCopiarUDFs::ListarOrigem() { Arquivos = nomesDosArquivos(PastaOrigem()); }

void TzCopiarUDFs::ListarDestino() { ArquivosDestino = nomesDosArquivos(PastaDestino()); }

void TzCopiarUDFs::FiltrarArquivos() { FiltrarUDFs(Arquivos, ArquivosDestino); }

void TzCopiarUDFs::CopiarArquivos()
{
    // Filters by itself, so a caller just has to fill the two lists.
    FiltrarArquivos();
    const QString origem = PastaOrigem();
    const QString destino = PastaDestino();
    for (const QString &nome : std::as_const(Arquivos)) {
        // A failure does not stop the loop; the files that follow are still tried.
        if (CopiarArquivo(origem + nome, destino + nome, false))
            continue;
        // Saved at once, since building the message may call functions that change errno.
        const int erro = errno;
        MostrarMensagem(QStringLiteral("TzCopiarUDFs: ") + QString::fromLocal8Bit(std::strerror(erro))
                        + QStringLiteral("\r\nDe: ") + origem + nome + QStringLiteral("\r\nPara: ") + destino + nome);
    }
}
