#pragma once

// Marca de etapa em curso (EmZip, Em7Zip) que volta a false também quando sai uma exceção.
class TzEmEtapa
{
public:
    explicit TzEmEtapa(bool &_AFlag) : FFlag(_AFlag) { FFlag = true; }
    ~TzEmEtapa() { FFlag = false; }
    TzEmEtapa(const TzEmEtapa &) = delete;
    TzEmEtapa &operator=(const TzEmEtapa &) = delete;

private:
    bool &FFlag;
};
