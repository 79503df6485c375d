#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

// Arquivos gravados sem nunca deixar um pedaço sob o nome final e sem nunca seguir um link:
// o arquivo nasce novo (exclusivo) com um nome temporário na pasta do final, é gravado,
// vai ao disco (fsync) e só então troca de nome por cima do que houver ali. Um link plantado
// sob o nome final é substituído, nunca seguido; um arquivo somente leitura também.
namespace zArquivoSeguro {

// Quem lê o arquivo: só o dono (0600), ou, nos arquivos compactados, também o grupo da
// configuração GrupoArquivos quando ela existe (0640).
enum class TzAcesso { Privado, Compactado };

// Modo e grupo (-1: o do processo) de um acesso; um GrupoArquivos que não existe é erro.
struct TzPermissao
{
    unsigned Modo = 0600;
    long long Grupo = -1;
};
TzPermissao PermissaoDe(TzAcesso _AAcesso);

// Um arquivo novo a caminho de _AFinal. Sem Concluir, o destrutor apaga o temporário.
class TzArquivoNovo
{
public:
    // EzFalhaArquivo quando a pasta não abre ou o temporário não pode ser criado.
    explicit TzArquivoNovo(const QString &_AFinal, TzAcesso _AAcesso = TzAcesso::Privado);
    // O mesmo dentro da pasta aberta em _APasta (o descritor é duplicado, não tomado), sem
    // passar de novo pelo caminho dela; _AFinal é o caminho que as mensagens mostram.
    TzArquivoNovo(int _APasta, const QString &_ANome, const QString &_AFinal, TzAcesso _AAcesso);
    ~TzArquivoNovo();
    TzArquivoNovo(const TzArquivoNovo &) = delete;
    TzArquivoNovo &operator=(const TzArquivoNovo &) = delete;

    int Descritor() const { return FDescritor; }
    QString Temporario() const; // caminho completo do temporário
    const QString &Final() const { return FFinal; }

    void Gravar(const QByteArray &_ABytes);
    // Modo e grupo, fsync, troca de nome por cima do final, fsync da pasta.
    void Concluir();

private:
    void Criar();
    void Descartar();

    QString FFinal;
    QString FPasta;
    QByteArray FNomeFinal;
    QByteArray FNomeTemporario;
    TzPermissao FPermissao;
    int FDirFd = -1;
    int FDescritor = -1;
};

// Grava _ABytes como o conteúdo inteiro de _AFinal (um arquivo que já exista é trocado).
void GravarNovo(const QString &_AFinal, const QByteArray &_ABytes, TzAcesso _AAcesso = TzAcesso::Privado);

// Copia _AOrigem (um arquivo comum do usuário, aberto sem seguir link) para um temporário
// ao lado de _AAlvo e o põe no lugar dele; a data de gravação vai junto.
void CopiarNovo(const QString &_AOrigem, const QString &_AAlvo, TzAcesso _AAcesso);

// Um nome dentro de uma pasta aberta, e o caminho que as mensagens mostram.
struct TzLugar
{
    int Pasta = -1;
    QString Nome;
    QString Caminho;
};
// O arquivo que uma cópia pôs no lugar: quem o apagar depois confere que é ele mesmo.
struct TzGravado
{
    dev_t Dispositivo = 0;
    ino_t Inode = 0;
    qint64 Tamanho = -1;
};
// O arquivo comum que está agora no caminho (sem seguir link); nullopt quando não há um.
std::optional<TzGravado> ArquivoNoCaminho(const QString &_ACaminho);
// CopiarNovo de pasta aberta para pasta aberta.
TzGravado CopiarNovo(const TzLugar &_AOrigem, const TzLugar &_AAlvo, TzAcesso _AAcesso);

// Põe no lugar de _AFinal um arquivo pronto que outro programa fez numa pasta privada da
// mesma pasta (ou do mesmo sistema de arquivos): confere que é um arquivo comum do
// usuário, aplica o acesso, vai ao disco e troca de nome por cima do final.
void PorNoLugar(const QString &_APronto, const QString &_AFinal, TzAcesso _AAcesso);

} // namespace zArquivoSeguro
