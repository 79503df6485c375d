#pragma once
#include <QString>

// Arquivo em uso. O Windows recusa mover ou apagar um banco que o servidor tem aberto; aqui
// não, e um banco movido enquanto conectado continua recebendo gravações que se perdem. O
// servidor Firebird segura um flock exclusivo enquanto o banco está conectado: quem move ou
// apaga um banco tenta essa trava antes, sem esperar, e desiste quando ela está tomada.
namespace zTravaArquivo {

// Trava exclusiva tentada sem espera; liberada na destruição.
class TzTravaExclusiva
{
public:
    explicit TzTravaExclusiva(const QString &_AArquivo);
    ~TzTravaExclusiva();
    TzTravaExclusiva(const TzTravaExclusiva &) = delete;
    TzTravaExclusiva &operator=(const TzTravaExclusiva &) = delete;

    bool Obtida() const { return FErro == 0; }
    // 0 quando obtida; EBUSY quando outro a segura; o errno da abertura quando o arquivo não abre.
    int Erro() const { return FErro; }
    // O descritor travado (só leitura), para ler o arquivo sem soltar a trava.
    int Descritor() const { return FDescritor; }

private:
    int FDescritor = -1;
    int FErro = 0;
};

// Move sem sobrescrever o destino e só com a trava obtida. 0 ou o errno da falha
// (EEXIST quando o destino existe, EBUSY quando o arquivo está em uso).
int MoverArquivoLivre(const QString &_AOrigem, const QString &_ADestino);

// Troca os dois nomes de uma vez (o caminho nunca fica vazio), só com a trava de _AAtual
// obtida: _ANovo passa a ser _AAtual e o antigo fica com o nome _ANovo. 0 ou o errno da falha.
int TrocarArquivoLivre(const QString &_ANovo, const QString &_AAtual);
// O mesmo com a trava de _AAtual já obtida por quem chama (que conferiu algo sob ela).
int TrocarArquivoTravado(const TzTravaExclusiva &_ATrava, const QString &_ANovo, const QString &_AAtual);

// Apaga só com a trava obtida. 0 ou o errno da falha.
int ApagarArquivoLivre(const QString &_AArquivo);

} // namespace zTravaArquivo
