// Immediate drawing: solid and textured triangles in the caller's coordinates, transformed by
// one world-view-projection matrix. Textured draws can convert the texture from sRGB gamma
// into the destination's working colour space.

float4x4 WorldViewProjection : WORLDVIEWPROJECTION;
float4 DrawColour : DRAWCOLOUR;
int AlphaOnlyTexture : ALPHAONLYTEXTURE;
int DestColourSpace : DESTCOLOURSPACE;
Texture2D<float4> DrawTexture : DRAWTEXTURE;

SamplerState LinearSampler
{
    Filter = MIN_MAG_LINEAR_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState LinearBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend[0] = SRC_ALPHA;
    DestBlend[0] = INV_SRC_ALPHA;
    BlendOp[0] = ADD;
    SrcBlendAlpha[0] = ONE;
    DestBlendAlpha[0] = ONE;
    BlendOpAlpha[0] = ADD;
};

// Alpha blending; the alpha of the source is added with its own weight.
BlendState BlendMode
{
    BlendEnable[0] = TRUE;
    SrcBlend[0] = SRC_ALPHA;
    DestBlend[0] = INV_SRC_ALPHA;
    BlendOp[0] = ADD;
    SrcBlendAlpha[0] = SRC_ALPHA;
    DestBlendAlpha[0] = ONE;
    BlendOpAlpha[0] = ADD;
};

BlendState NoBlend
{
    BlendEnable[0] = FALSE;
};

DepthStencilState DepthState
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS;
    StencilEnable = FALSE;
};

RasterizerState DefaultRasterState
{
    FillMode = SOLID;
    CullMode = NONE;
    DepthBias = 0;
    ScissorEnable = TRUE;
};

struct TexturedVertex
{
    float4 pos : SV_Position;
    float2 uv : TEXCOORD0;
};

float4 VS_Untextured(float3 position : POSITION) : SV_Position
{
    return mul(float4(position, 1), WorldViewProjection);
}

float4 PS_Untextured() : SV_Target
{
    return DrawColour;
}

TexturedVertex VS_Textured(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    TexturedVertex o;
    o.pos = mul(float4(position, 1), WorldViewProjection);
    o.uv = uv;
    return o;
}

static const float3x3 sRGB_2_AP1 = { 0.61319, 0.33951, 0.04737,
                                     0.07021, 0.91634, 0.01345,
                                     0.02062, 0.10957, 0.86961 };

float4 PS_Textured(TexturedVertex i) : SV_Target
{
    float4 t = DrawTexture.SampleLevel(LinearSampler, i.uv, 0);
    if (DestColourSpace > 0) {
        float3 c = max(t.rgb, 0);
        t.rgb = c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);
        if (DestColourSpace == 2)
            t.rgb = mul(sRGB_2_AP1, t.rgb);
    }
    if (AlphaOnlyTexture != 0)
        t.rgb = float3(1, 1, 1);
    return DrawColour * t;
}

technique11 RenderUntexturedTriangles
{
    pass p0
    {
        SetVertexShader(CompileShader(vs_4_0, VS_Untextured()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PS_Untextured()));
        SetBlendState(LinearBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(DepthState, 0);
        SetRasterizerState(DefaultRasterState);
    }
}

technique11 RenderTexturedTriangles
{
    pass p0
    {
        SetVertexShader(CompileShader(vs_4_0, VS_Textured()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PS_Textured()));
        SetBlendState(BlendMode, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(DepthState, 0);
        SetRasterizerState(DefaultRasterState);
    }
}

technique11 RenderTexturedTrianglesOpaque
{
    pass p0
    {
        SetVertexShader(CompileShader(vs_4_0, VS_Textured()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PS_Textured()));
        SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(DepthState, 0);
        SetRasterizerState(DefaultRasterState);
    }
}
