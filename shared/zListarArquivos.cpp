#include "shared/zListarArquivos.h"

#include "shared/zListarArquivosParalelo.h"
#include "shared/zRegrasBusca.h"

#include <QDate>
#include <QFile>
#include <QTime>

#include <dirent.h>
#include <fcntl.h>
#include <memory>

int64_t DataHoraDos(const QDateTime &_AData)
{
    QDate d = _AData.date();
    QTime t = _AData.time();
    // O formato só cobre 1980..2107: fora disso, o extremo.
    if (d.year() < 1980) {
        d = QDate(1980, 1, 1);
        t = QTime(0, 0, 0);
    } else if (d.year() > 2107) {
        d = QDate(2107, 12, 31);
        t = QTime(23, 59, 58);
    }
    const int64_t data = ((d.year() - 1980) << 9) | (d.month() << 5) | d.day();
    const int64_t hora = (t.hour() << 11) | (t.minute() << 5) | (t.second() / 2);
    return (data << 16) | hora;
}

namespace {

// A busca em série: uma pasta de cada vez, na janela, atendida a cada vinte entradas.
class TzBuscaEmSerie
{
public:
    TzBuscaEmSerie(const TzRegrasBusca &_ARegras, TzListaNumerada *_AArquivos, QStringList *_APastas, bool _ARecursivo,
                   int *_AContPastas, int *_AContArquivos)
        : FRegras(_ARegras),
          FArquivos(_AArquivos),
          FPastas(_APastas),
          FRecursivo(_ARecursivo),
          FContPastas(_AContPastas),
          FContArquivos(_AContArquivos)
    {}

    // A pasta _ANome (relativa à pasta aberta _APai) é _ADir para quem recebe as listas.
    // Chamadas de sistema direto, sem um QFileInfo por entrada: a listagem é a parte que se
    // repete a cada arquivo de uma árvore grande.
    void Listar(int _APai, const char *_ANome, const QString &_ADir, const TzNoDescida *_AAcima)
    {
        TzNoDescida no{{}, _AAcima};
        // Fecha ao sair de escopo, também quando a busca é interrompida.
        const std::unique_ptr<DIR, int (*)(DIR *)> pasta(TzRegrasBusca::AbrirPasta(_APai, _ANome, _AAcima, no.Id),
                                                         ::closedir);
        if (!pasta)
            return;
        const QString dir = TzRegrasBusca::ComBarra(_ADir);
        const int fd = ::dirfd(pasta.get());
        TzAchado achado;
        while (const dirent *e = ::readdir(pasta.get())) {
            if (!FRegras.Avaliar(fd, e, dir, achado))
                continue;
            if (achado.Pasta) {
                if (FPastas)
                    FPastas->append(achado.Caminho);
                ContarEAtender(FContPastas);
                if (FRecursivo)
                    Listar(fd, e->d_name, achado.Caminho, &no);
            } else {
                if (FArquivos)
                    FArquivos->append({std::move(achado.Caminho), achado.Numero});
                ContarEAtender(FContArquivos);
            }
        }
    }

private:
    const TzRegrasBusca &FRegras;
    TzListaNumerada *FArquivos;
    QStringList *FPastas;
    bool FRecursivo;
    int *FContPastas;
    int *FContArquivos;
};

} // namespace

void ListarArquivos(const QString &_ADir, const QString &_AIncluir, const QString &_AExcluir,
                    TzListaNumerada *_AArquivos, QStringList *_APastas, int _AOpcoes, int *_AContPastas,
                    int *_AContArquivos, bool _APegarData, int _AThreads)
{
    if (!_AArquivos && !_APastas)
        return;
    const TzRegrasBusca regras(_AIncluir, _AExcluir, _AArquivos != nullptr, _APegarData);
    const bool recursivo = (_AOpcoes & olRecursivo) != 0;
    const QByteArray raiz = QFile::encodeName(_ADir.isEmpty() ? QStringLiteral(".") : _ADir);
    // Uma pasta só não tem o que dividir.
    if (_AThreads > 1 && recursivo)
        ListarEmParalelo(regras, raiz, _ADir, _AArquivos, _APastas, _AContPastas, _AContArquivos, _AThreads);
    else
        TzBuscaEmSerie(regras, _AArquivos, _APastas, recursivo, _AContPastas, _AContArquivos)
            .Listar(AT_FDCWD, raiz.constData(), _ADir, nullptr);
}
