#include "shared/zListarArquivos.h"

#include "shared/zListarArquivosParalelo.h"
#include "shared/zRegrasBusca.h"

#include "platform/zNomesSistema.h"

#include <QDate>
#include <QTime>

#include <cerrno>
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

// A busca em série: uma pasta de cada vez, na janela.
class TzBuscaEmSerie
{
public:
    TzBuscaEmSerie(const TzRegrasBusca &_ARegras, TzReceptorBusca &_AReceptor, bool _ARecursivo)
        : FRegras(_ARegras), FReceptor(_AReceptor), FRecursivo(_ARecursivo)
    {}

    // A pasta _ANome (relativa à pasta aberta _APai) é _ADir para quem recebe as listas.
    // Chamadas de sistema direto, sem um QFileInfo por entrada: a listagem é a parte que se
    // repete a cada arquivo de uma árvore grande.
    void Listar(int _APai, const char *_ANome, const QString &_ADir, const TzNoDescida *_AAcima)
    {
        TzNoDescida no{{}, _AAcima};
        int erro = 0;
        // Fecha ao sair de escopo, também quando a busca é interrompida.
        const std::unique_ptr<DIR, int (*)(DIR *)> pasta(TzRegrasBusca::AbrirPasta(_APai, _ANome, _AAcima, no.Id, erro),
                                                         ::closedir);
        if (!pasta) {
            Falha(_ADir, erro);
            return;
        }
        const QString dir = TzRegrasBusca::ComBarra(_ADir);
        const int fd = ::dirfd(pasta.get());
        TzAchado achado;
        for (;;) {
            errno = 0;
            const dirent *e = ::readdir(pasta.get());
            if (!e) {
                Falha(_ADir, errno);
                return;
            }
            if (!FRegras.Avaliar(fd, e, dir, _AAcima == nullptr, achado))
                continue;
            const bool descer = FRecursivo && achado.Pasta();
            const QString caminho = descer ? achado.Caminho : QString();
            FReceptor.Receber(std::move(achado));
            if (descer)
                Listar(fd, e->d_name, caminho, &no);
        }
    }

private:
    void Falha(const QString &_ADir, int _AErro)
    {
        if (_AErro != 0)
            FReceptor.Receber({_ADir, _AErro, TzTipoAchado::Falha});
    }

    const TzRegrasBusca &FRegras;
    TzReceptorBusca &FReceptor;
    bool FRecursivo;
};

// As listas de sempre: arquivos com o número anexo, pastas, e os contadores.
class TzListas : public TzReceptorBusca
{
public:
    TzListaNumerada *Arquivos = nullptr;
    QStringList *Pastas = nullptr;
    int *ContPastas = nullptr;
    int *ContArquivos = nullptr;

    void Receber(TzAchado &&_AAchado) override
    {
        switch (_AAchado.Tipo) {
        case TzTipoAchado::Pasta:
            if (Pastas)
                Pastas->append(std::move(_AAchado.Caminho));
            ContarEAtender(ContPastas);
            break;
        case TzTipoAchado::Arquivo:
        case TzTipoAchado::Atalho:
            if (Arquivos)
                Arquivos->append({std::move(_AAchado.Caminho), _AAchado.Numero});
            ContarEAtender(ContArquivos);
            break;
        case TzTipoAchado::Falha:
            // Aqui uma pasta que não se lê não acrescenta nada, sem erro.
            break;
        }
    }
};

} // namespace

void Buscar(const TzRegrasBusca &_ARegras, const QString &_ADir, bool _ARecursivo, int _AThreads,
            TzReceptorBusca &_AReceptor)
{
    const QByteArray raiz = zNomesSistema::Codificar(_ADir.isEmpty() ? QStringLiteral(".") : _ADir);
    // Uma pasta só não tem o que dividir.
    if (_AThreads > 1 && _ARecursivo)
        ListarEmParalelo(_ARegras, raiz, _ADir, _AReceptor, _AThreads);
    else
        TzBuscaEmSerie(_ARegras, _AReceptor, _ARecursivo).Listar(AT_FDCWD, raiz.constData(), _ADir, nullptr);
}

void ListarArquivos(const QString &_ADir, const QString &_AIncluir, const QString &_AExcluir,
                    TzListaNumerada *_AArquivos, QStringList *_APastas, int _AOpcoes, int *_AContPastas,
                    int *_AContArquivos, bool _APegarData, int _AThreads)
{
    if (!_AArquivos && !_APastas)
        return;
    const TzRegrasBusca regras(_AIncluir, _AExcluir, _AArquivos != nullptr, _APegarData);
    TzListas listas;
    listas.Arquivos = _AArquivos;
    listas.Pastas = _APastas;
    listas.ContPastas = _AContPastas;
    listas.ContArquivos = _AContArquivos;
    Buscar(regras, _ADir, (_AOpcoes & olRecursivo) != 0, _AThreads, listas);
}
