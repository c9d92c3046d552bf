// Full-screen colour pass and a compute pass, with state blocks and annotations.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 DrawColour : DRAWCOLOUR < string UIName = "Colour"; float UIMin = 0.0; > = float4(1, 0.5, 0.25, 1);
float Opacity : OPACITY = 0.75;
float2 Offset;
int Mode : MODE = 3;

Texture2D<float4> ColourTexture : COLOURTEXTURE;
RWStructuredBuffer<float3> Points : POINTS;
Buffer<float4> Tint : TINT;

SamplerState LinearSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Wrap;
    AddressV = Clamp;
    BorderColor = float4(0, 0.5, 1, 1);
};

SamplerState PointSamplers[2]
{
    { Filter = MIN_MAG_MIP_POINT; AddressU = Mirror; },
    { Filter = COMPARISON_MIN_MAG_MIP_LINEAR; ComparisonFunc = LESS_EQUAL; }
};

BlendState LinearBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend[0] = SRC_ALPHA;
    DestBlend[0] = INV_SRC_ALPHA;
    BlendOp[0] = ADD;
    RenderTargetWriteMask[0] = 0x0F;
};

DepthStencilState NoDepth
{
    DepthEnable = FALSE;
    DepthWriteMask = ZERO;
    StencilEnable = TRUE;
    FrontFaceStencilPass = REPLACE;
};

RasterizerState NoCull { CullMode = NONE; ScissorEnable = TRUE; };

struct VSOut
{
    float4 pos : SV_Position;
    float2 uv : TEXCOORD0;
};

VSOut VS(float3 pos : POSITION, float2 uv : TEXCOORD0)
{
    VSOut o;
    o.pos = mul(float4(pos + float3(Offset, 0), 1), WorldViewProj);
    o.uv = uv;
    return o;
}

float4 PS(VSOut i, uniform bool tinted) : SV_Target
{
    float4 c = ColourTexture.Sample(LinearSampler, i.uv) * DrawColour;
    if (tinted)
        c *= Tint.Load(0);
    return float4(saturate(c.rgb), c.a * Opacity);
}

[numthreads(8, 1, 1)]
void CS(uint3 id : SV_DispatchThreadID)
{
    Points[id.x] = float3(id.x, Mode, max(Opacity, 0));
}

technique11 Render < string Category = "Draw"; >
{
    pass P0 < int Order = 1; >
    {
        SetVertexShader(CompileShader(vs_5_0, VS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_5_0, PS(true)));
        SetBlendState(LinearBlend, float4(0.1, 0.2, 0.3, 0.4), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 7);
        SetRasterizerState(NoCull);
    }
    pass P1
    {
        SetVertexShader(CompileShader(vs_5_0, VS()));
        SetPixelShader(CompileShader(ps_5_0, PS(false)));
        SetBlendState(NULL, float4(0, 0, 0, 0), 0x0000000F);
    }
}

technique11 Comp
{
    pass P0
    {
        SetComputeShader(CompileShader(cs_5_0, CS()));
    }
}
