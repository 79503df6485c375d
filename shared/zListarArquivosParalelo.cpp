#include "shared/zListarArquivosParalelo.h"

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Pastas lidas pelas threads e ainda não juntadas: cada uma segura as entradas lidas e,
// enquanto tem pastas de baixo por abrir, um descritor. O limite mantém a leitura perto da
// junção: a memória não vira uma segunda cópia da árvore, e os descritores ficam longe do
// limite do processo (uma pasta que não abre sairia da lista).
constexpr std::size_t LimiteLidas = 256;

// Uma pasta a ler. Fica com quem a achou (a pasta de cima) até a thread que chamou juntar as
// listas dela; só então é liberada, com tudo o que está abaixo já juntado.
struct TzTarefa
{
    enum TzEstado { Pendente, EmCurso, Pronta };

    // A pasta de cima fica aberta até esta abrir: a abertura é relativa a ela, como na série.
    std::shared_ptr<DIR> Pai;
    QByteArray Nome;
    QString Dir;
    TzNoDescida No;

    TzEstado Estado = Pendente; // sob o mutex da busca
    bool DaFila = false;        // lida pela fila: conta em FLidas até ser juntada
    struct TzItem
    {
        TzAchado Achado;
        std::unique_ptr<TzTarefa> Filha;
    };
    std::vector<TzItem> Itens;
    int ErroLeitura = 0; // errno de quando a pasta não abriu ou não foi lida até o fim
    std::exception_ptr Erro;
};

class TzBuscaParalela
{
public:
    // A thread que chama também lê: as outras são _AThreads - 1.
    TzBuscaParalela(const TzRegrasBusca &_ARegras, TzReceptorBusca &_AReceptor, int _AThreads)
        : FRegras(_ARegras), FReceptor(_AReceptor), FMaximo(_AThreads - 1)
    {
        FThreads.reserve(std::size_t(FMaximo));
    }

    // Interrompida (exceção na thread que chama), nada mais começa; as threads terminam a
    // pasta que têm nas mãos e saem antes que as tarefas (membros) sejam liberadas.
    ~TzBuscaParalela()
    {
        std::vector<std::thread> threads;
        {
            const std::lock_guard trava(FMutex);
            FFim = true;
            FFila.clear();
            threads.swap(FThreads);
        }
        FTemTarefa.notify_all();
        for (std::thread &t : threads)
            t.join();
    }

    void Listar(const QByteArray &_ARaiz, const QString &_ADir)
    {
        FRaiz = std::make_unique<TzTarefa>();
        FRaiz->Nome = _ARaiz;
        FRaiz->Dir = _ADir;
        FRaiz->Estado = TzTarefa::EmCurso;
        Ler(*FRaiz);
        Juntar(*FRaiz);
    }

private:
    // Lê uma pasta inteira; as de baixo vão para a fila, na frente, para a descida seguir
    // mais ou menos na ordem em que a thread que chama vai precisar delas.
    void Ler(TzTarefa &_ATarefa)
    {
        try {
            const int pai = _ATarefa.Pai ? ::dirfd(_ATarefa.Pai.get()) : AT_FDCWD;
            const std::shared_ptr<DIR> pasta(TzRegrasBusca::AbrirPasta(pai, _ATarefa.Nome.constData(),
                                                                       _ATarefa.No.Acima, _ATarefa.No.Id,
                                                                       _ATarefa.ErroLeitura),
                                             [](DIR *d) {
                                                 if (d)
                                                     ::closedir(d);
                                             });
            _ATarefa.Pai.reset();
            if (!pasta)
                return;
            const QString dir = TzRegrasBusca::ComBarra(_ATarefa.Dir);
            const int fd = ::dirfd(pasta.get());
            const bool partida = _ATarefa.No.Acima == nullptr;
            std::vector<TzTarefa *> filhas;
            TzTarefa::TzItem item;
            for (;;) {
                errno = 0;
                const dirent *e = ::readdir(pasta.get());
                if (!e) {
                    _ATarefa.ErroLeitura = errno;
                    break;
                }
                if (!FRegras.Avaliar(fd, e, dir, partida, item.Achado))
                    continue;
                // O tipo e a descida são decididos juntos, aqui: um arquivo trocado por um atalho
                // para uma pasta entre a leitura e o stat entra como pasta, como na série.
                if (item.Achado.Pasta()) {
                    item.Filha = std::make_unique<TzTarefa>();
                    item.Filha->Pai = pasta;
                    item.Filha->Nome = QByteArray(e->d_name);
                    item.Filha->Dir = item.Achado.Caminho;
                    item.Filha->No.Acima = &_ATarefa.No;
                    filhas.push_back(item.Filha.get());
                }
                _ATarefa.Itens.push_back(std::move(item));
            }
            if (!filhas.empty())
                Enfileirar(filhas);
        } catch (...) {
            _ATarefa.Erro = std::current_exception();
        }
    }

    void Enfileirar(const std::vector<TzTarefa *> &_ATarefas)
    {
        {
            const std::lock_guard trava(FMutex);
            if (FFim)
                return;
            FFila.insert(FFila.begin(), _ATarefas.begin(), _ATarefas.end());
            // Threads só quando há pastas para elas, até o máximo; sem nenhuma, a thread que
            // chama lê tudo sozinha.
            try {
                while (int(FThreads.size()) < FMaximo && FThreads.size() < FFila.size())
                    FThreads.emplace_back([this] { Trabalhar(); });
            } catch (const std::system_error &) {}
        }
        // Uma thread acordada por pasta nova: as outras continuam dormindo.
        for (std::size_t k = 0; k < _ATarefas.size(); ++k)
            FTemTarefa.notify_one();
    }

    void Trabalhar()
    {
        std::unique_lock trava(FMutex);
        for (;;) {
            FTemTarefa.wait(trava, [this] { return FFim || (!FFila.empty() && FLidas < LimiteLidas); });
            if (FFim)
                return;
            LerDaFila(trava);
        }
    }

    // Tira a primeira pasta da fila e a lê fora da trava.
    void LerDaFila(std::unique_lock<std::mutex> &_ATrava)
    {
        TzTarefa *t = FFila.front();
        FFila.pop_front();
        t->Estado = TzTarefa::EmCurso;
        _ATrava.unlock();
        Ler(*t);
        _ATrava.lock();
        t->Estado = TzTarefa::Pronta;
        t->DaFila = true;
        ++FLidas;
        // Só a pasta pela qual a thread que chama espera a acorda: acordá-la a cada pasta lida
        // custa mais que ler uma pasta pequena.
        if (FAguardada == t)
            FPronta.notify_one();
    }

    // A pasta que ainda ninguém pegou, a thread que chama lê ela mesma; enquanto a que está
    // sendo lida não fica pronta, lê outras da fila em vez de só esperar.
    void Esperar(TzTarefa &_ATarefa)
    {
        std::unique_lock trava(FMutex);
        if (_ATarefa.Estado == TzTarefa::Pendente) {
            std::erase(FFila, &_ATarefa);
            _ATarefa.Estado = TzTarefa::EmCurso;
            trava.unlock();
            Ler(_ATarefa);
            return;
        }
        while (_ATarefa.Estado != TzTarefa::Pronta) {
            if (FFila.empty() || FLidas >= LimiteLidas) {
                FAguardada = &_ATarefa;
                FPronta.wait(trava);
                FAguardada = nullptr;
            } else
                LerDaFila(trava);
        }
    }

    // As listas na ordem da série: cada pasta seguida do que há dentro dela.
    void Juntar(TzTarefa &_ATarefa)
    {
        if (_ATarefa.Erro)
            std::rethrow_exception(_ATarefa.Erro);
        for (TzTarefa::TzItem &i : _ATarefa.Itens) {
            FReceptor.Receber(std::move(i.Achado));
            if (i.Filha) {
                Esperar(*i.Filha);
                Juntar(*i.Filha);
                i.Filha.reset();
            }
        }
        std::vector<TzTarefa::TzItem>().swap(_ATarefa.Itens);
        if (_ATarefa.ErroLeitura != 0)
            FReceptor.Receber({_ATarefa.Dir, _ATarefa.ErroLeitura, TzTipoAchado::Falha});
        if (_ATarefa.DaFila) {
            bool acordar = false;
            {
                const std::lock_guard trava(FMutex);
                // As threads paradas no limite voltam todas quando metade foi juntada: uma
                // acordada por pasta juntada leria uma pasta por vez, e numa pasta por arquivo a
                // troca custaria mais que a leitura.
                acordar = --FLidas == LimiteLidas / 2;
            }
            if (acordar)
                FTemTarefa.notify_all();
        }
    }

    const TzRegrasBusca &FRegras;
    TzReceptorBusca &FReceptor;
    const int FMaximo;
    std::mutex FMutex;
    std::condition_variable FTemTarefa;
    std::condition_variable FPronta;
    std::deque<TzTarefa *> FFila;
    std::vector<std::thread> FThreads;
    bool FFim = false;
    std::size_t FLidas = 0;
    const TzTarefa *FAguardada = nullptr; // a pasta pela qual a thread que chama espera
    std::unique_ptr<TzTarefa> FRaiz;
};

} // namespace

void ListarEmParalelo(const TzRegrasBusca &_ARegras, const QByteArray &_ARaiz, const QString &_ADir,
                      TzReceptorBusca &_AReceptor, int _AThreads)
{
    TzBuscaParalela(_ARegras, _AReceptor, _AThreads).Listar(_ARaiz, _ADir);
}
